"""The walk over what a screen reader finds on the screen, shared by a11y_texts.py and
a11y_fields.py: every showing object of every application on the accessibility bus of the
D-Bus session, depth first, a parent before its children. Hidden objects and everything below
them are left out, and so is an object that goes away while it is read.

Uses only the D-Bus interfaces of AT-SPI (python3-dbus), so that no toolkit binding is needed.
"""

import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_FOCUSED = 12  # bit numbers of the AT-SPI state set (two 32-bit words)
STATE_SHOWING = 25


def has_state(states, bit):
    """Whether the state set (as GetState gives it) holds the state numbered bit."""
    return bool(states[bit // 32] & (1 << (bit % 32)))


def name_of(obj):
    """The object's accessible name, on one line (runs of white space as one space)."""
    return " ".join(str(obj.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES)).split())


def walk_screen(tool, visit):
    """Calls visit(obj, states, role, window_role) for every showing object, where states is
    its state set, role its role name and window_role the role of the top-level window that
    holds it (its own role for a window: "alert" for a message box, "dialog", ...).
    Returns the exit code: 1, with a message that names tool, when the accessibility bus
    cannot be reached, else 0."""
    try:
        session = dbus.SessionBus()
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        bus = dbus.bus.BusConnection(address)
        root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                              introspect=False)
        applications = root.GetChildren(dbus_interface=ACCESSIBLE)
    except dbus.DBusException as error:
        print(f"{tool}: no accessibility bus: {error}", file=sys.stderr)
        return 1

    def walk(obj, window_role):
        try:
            children = obj.GetChildren(dbus_interface=ACCESSIBLE)
        except dbus.DBusException:
            return  # gone while we looked (an application that ended, say)
        for child_name, child_path in children:
            try:
                child = bus.get_object(child_name, child_path, introspect=False)
                states = child.GetState(dbus_interface=ACCESSIBLE)
                if not has_state(states, STATE_SHOWING):
                    continue
                role = str(child.GetRoleName(dbus_interface=ACCESSIBLE))
                visit(child, states, role, window_role or role)
            except dbus.DBusException:
                continue  # gone while we looked
            walk(child, window_role or role)

    for app_name, app_path in applications:
        walk(bus.get_object(app_name, app_path, introspect=False), None)
    return 0
