#!/usr/bin/python3
"""Prints what a screen reader finds on the screen: for every object that is showing in every
application on the accessibility bus of the D-Bus session, one line

    WINDOW-ROLE <TAB> ROLE <TAB> NAME

where WINDOW-ROLE is the role of the top-level window that holds the object ("alert" for a
message box, "dialog", "filler", ...). Hidden objects and everything below them are left
out. Exit code 1 when the accessibility bus cannot be reached.

Uses only the D-Bus interfaces of AT-SPI (python3-dbus), so that no toolkit binding is needed.
"""

import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_SHOWING = 25  # bit numbers of the AT-SPI state set (two 32-bit words)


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
        print(f"a11y_texts: no accessibility bus: {error}", file=sys.stderr)
        return 1

    def describe(name, path):
        obj = bus.get_object(name, path, introspect=False)
        states = obj.GetState(dbus_interface=ACCESSIBLE)
        showing = bool(states[STATE_SHOWING // 32] & (1 << (STATE_SHOWING % 32)))
        role = str(obj.GetRoleName(dbus_interface=ACCESSIBLE))
        text = str(obj.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
        return obj, showing, role, text

    def walk(obj, window_role):
        for child_name, child_path in obj.GetChildren(dbus_interface=ACCESSIBLE):
            try:
                child, showing, role, text = describe(child_name, child_path)
            except dbus.DBusException:
                continue  # gone while we looked
            if not showing:
                continue
            print(f"{window_role}\t{role}\t{' '.join(text.split())}")
            walk(child, window_role)

    for app_name, app_path in applications:
        try:
            app = bus.get_object(app_name, app_path, introspect=False)
            windows = app.GetChildren(dbus_interface=ACCESSIBLE)
        except dbus.DBusException:
            continue  # an application that ended meanwhile
        for window_name, window_path in windows:
            try:
                window, showing, role, text = describe(window_name, window_path)
            except dbus.DBusException:
                continue
            if not showing:
                continue
            print(f"{role}\t{role}\t{' '.join(text.split())}")
            walk(window, role)
    return 0


if __name__ == "__main__":
    sys.exit(main())
