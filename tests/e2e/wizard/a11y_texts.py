#!/usr/bin/python3
"""Prints what a screen reader finds on the screen: for every object that is showing in every
application on the accessibility bus of the D-Bus session, one line

    WINDOW-ROLE <TAB> ROLE <TAB> NAME

where WINDOW-ROLE is the role of the top-level window that holds the object ("alert" for a
message box, "dialog", "filler", ...). Hidden objects and everything below them are left
out. Exit code 1 when the accessibility bus cannot be reached.

Uses only the D-Bus interfaces of AT-SPI (python3-dbus, through a11y_walk.py beside this file),
so that no toolkit binding is needed.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_walk  # noqa: E402


def main():
    def visit(obj, _states, role, window_role):
        print(f"{window_role}\t{role}\t{a11y_walk.name_of(obj)}")

    return a11y_walk.walk_screen("a11y_texts", visit)


if __name__ == "__main__":
    sys.exit(main())
