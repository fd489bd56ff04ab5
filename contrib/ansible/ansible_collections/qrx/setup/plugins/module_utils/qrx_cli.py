# -*- coding: utf-8 -*-
# What the collection's modules share: qrx-cli found, a plan written where only its owner can
# read it, and qrx-cli apply's JSON report read back.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

EXIT_BAD_INPUT = 2


def find_cli(module):
    """The qrx-cli program the task names (option cli); fails the task when it is missing."""
    cli = module.params["cli"]
    program = cli if "/" in cli else module.get_bin_path(cli)
    if not program or not os.access(program, os.X_OK):
        module.fail_json(msg="%s: not found or not executable (install the qrx-setup package, "
                             "or name the program with cli)" % cli, changed=False)
    return program


def write_private(directory, plan):
    """Writes the plan to a file only the module's user can read; returns its path.

    Created at 0600 (the umask can only take bits away), never widened: the plan holds the
    passwords and keys, and qrx-cli apply warns about a plan that group or others can read."""
    path = os.path.join(directory, "plan.json")
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        json.dump(plan, f, ensure_ascii=False)
    return path


def report_devices(module, rc, out, lines):
    """The devices of qrx-cli apply's JSON report; fails the task when there is no report (the
    search itself failed: no adapter, no device answered)."""
    try:
        report = json.loads(out) if rc in (0, 1) and out.strip() else None
    except ValueError:
        report = None
    if not isinstance(report, dict) or not isinstance(report.get("devices"), list):
        module.fail_json(msg="\n".join(lines) or "qrx-cli apply failed with exit code %d" % rc,
                         rc=rc, stderr_lines=lines, changed=False)
    return report["devices"]
