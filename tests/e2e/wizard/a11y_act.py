#!/usr/bin/python3
"""a11y_act.py ROLE NAME [ACTION]: acts on the first showing object with the role ROLE and the
accessible name NAME, in every application on the accessibility bus of the D-Bus session, as a
screen reader's user does: runs its action named ACTION (by default its first action, such as
"Press" of a button or "Toggle" of a check box). Prints the names of its actions when ACTION
is "?". Exit code 1 when there is no such object or action, or no accessibility bus.

Uses only the D-Bus interfaces of AT-SPI (python3-dbus), through a11y_walk.py beside this file,
like a11y_texts.py.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_walk  # noqa: E402

ACTION = "org.a11y.atspi.Action"


class Found(Exception):
    pass


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    role, name = sys.argv[1], sys.argv[2]
    wanted = sys.argv[3] if len(sys.argv) == 4 else None
    result = []

    def visit(obj, _states, obj_role, _window_role):
        if obj_role != role or a11y_walk.name_of(obj) != name:
            return
        count = int(obj.Get(ACTION, "NActions", dbus_interface=a11y_walk.PROPERTIES))
        names = [str(obj.GetName(i, dbus_interface=ACTION)) for i in range(count)]
        if wanted == "?":
            result.append(" ".join(names))
        elif names and (wanted is None or wanted in names):
            index = 0 if wanted is None else names.index(wanted)
            result.append(bool(obj.DoAction(index, dbus_interface=ACTION)))
        else:
            result.append(None)
        raise Found()

    try:
        code = a11y_walk.walk_screen("a11y_act", visit)
    except Found:
        code = 0
    if code:
        return code
    if not result:
        print(f"a11y_act: no showing {role} named \"{name}\"", file=sys.stderr)
        return 1
    if wanted == "?":
        print(result[0])
        return 0
    if result[0] is None:
        print(f"a11y_act: the {role} \"{name}\" has no action {wanted or ''}", file=sys.stderr)
        return 1
    return 0 if result[0] else 1


if __name__ == "__main__":
    sys.exit(main())
