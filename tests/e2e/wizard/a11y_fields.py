#!/usr/bin/python3
"""Prints the editable text fields that a screen reader finds showing on the screen: for every
showing object with the role "text" in every application on the accessibility bus of the D-Bus
session, one line

    NAME <TAB> CONTENT

where NAME is the field's accessible name (its label) and CONTENT the text it holds, read
through the AT-SPI Text interface as a screen reader reads it; and for the object that holds
the keyboard focus, of any role, one line

    * <TAB> ROLE <TAB> NAME

Exit code 1 when the accessibility bus cannot be reached.

Uses only the D-Bus interfaces of AT-SPI (python3-dbus), like a11y_texts.py.
"""

import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_FOCUSED = 12  # bit numbers of the AT-SPI state set (two 32-bit words)
STATE_SHOWING = 25


def main():
    try:
        session = dbus.SessionBus()
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        bus = dbus.bus.BusConnection(address)
        root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                              introspect=False)
        applications = root.GetChildren(dbus_interface=ACCESSIBLE)
    except dbus.DBusException as error:
        print(f"a11y_fields: no accessibility bus: {error}", file=sys.stderr)
        return 1

    def walk(obj):
        for child_name, child_path in obj.GetChildren(dbus_interface=ACCESSIBLE):
            try:
                child = bus.get_object(child_name, child_path, introspect=False)
                states = child.GetState(dbus_interface=ACCESSIBLE)
                if not states[STATE_SHOWING // 32] & (1 << (STATE_SHOWING % 32)):
                    continue
                role = str(child.GetRoleName(dbus_interface=ACCESSIBLE))
                if states[STATE_FOCUSED // 32] & (1 << (STATE_FOCUSED % 32)):
                    name = str(child.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
                    print(f"*\t{role}\t{' '.join(name.split())}")
                if role == "text":
                    name = str(child.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
                    count = int(child.Get(TEXT, "CharacterCount", dbus_interface=PROPERTIES))
                    content = str(child.GetText(0, count, dbus_interface=TEXT))
                    print(f"{' '.join(name.split())}\t{content}")
                walk(child)
            except dbus.DBusException:
                continue  # gone while we looked

    for app_name, app_path in applications:
        try:
            walk(bus.get_object(app_name, app_path, introspect=False))
        except dbus.DBusException:
            continue  # an application that ended meanwhile
    return 0


if __name__ == "__main__":
    sys.exit(main())
