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

Uses only the D-Bus interfaces of AT-SPI (python3-dbus), through a11y_walk.py beside this file,
like a11y_texts.py.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_walk  # noqa: E402
from a11y_walk import STATE_FOCUSED, TEXT, PROPERTIES  # noqa: E402


def main():
    def visit(obj, states, role, _window_role):
        if a11y_walk.has_state(states, STATE_FOCUSED):
            print(f"*\t{role}\t{a11y_walk.name_of(obj)}")
        if role == "text":
            count = int(obj.Get(TEXT, "CharacterCount", dbus_interface=PROPERTIES))
            content = str(obj.GetText(0, count, dbus_interface=TEXT))
            print(f"{a11y_walk.name_of(obj)}\t{content}")

    return a11y_walk.walk_screen("a11y_fields", visit)


if __name__ == "__main__":
    sys.exit(main())
