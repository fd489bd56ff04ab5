# The module qrx.setup.apply. Ansible runs it with the Python of the managed host (a new-style
# module needs no interpreter line).
# Copyright 2026 QRX setup maintainers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: apply
short_description: Set up the QRX-502WB access points on the host's LAN from a plan
description:
  - Runs C(qrx-cli apply --json) on the managed host, which must be wired to the same LAN as
    the access points (discovery is a broadcast and does not cross routers).
  - The plan is the JSON plan of C(qrx-cli apply), given as a file on the managed host
    (I(plan)) or inline as a dictionary (I(plan_data)).
  - A device whose configuration already shows the plan is only read, never written, so the
    task can run on every pass.
  - A plan that C(qrx-cli) refuses fails the task with its error lines before anything is
    sent to a device.
version_added: "1.0.0"
author:
  - QRX setup maintainers (@qrx-setup)
requirements:
  - C(qrx-cli) on the managed host (package C(qrx-setup))
options:
  plan:
    description:
      - Path of the plan file on the managed host.
      - Exactly one of I(plan) and I(plan_data) is required.
    type: path
  plan_data:
    description:
      - The plan itself, as a dictionary with the keys of a plan file (C(devices),
        C(password), C(ip), C(wireless), C(wps)).
      - It is written to a temporary file readable by the module's user only, and removed
        when the run ends.
      - Passwords, keys and the WPS PIN in it are kept out of the task's output and logs.
    type: dict
  interface:
    description:
      - Search on this adapter only (for example C(eth1)); by default every adapter that is
        up and can broadcast is searched.
    type: str
  password:
    description:
      - The password of every device without a password of its own in the plan; overrides
        the plan's C(password).
    type: str
  force:
    description:
      - Send every setting, even to devices that show it already.
    type: bool
    default: false
  cli:
    description:
      - The C(qrx-cli) program to run, as a name looked up in C(PATH) or as a path.
    type: str
    default: qrx-cli
notes:
  - Check mode is supported; it runs C(qrx-cli apply --dry-run), which logs in to each device
    and reads it but sends no setting. I(changed) then says whether a setting would be sent.
  - Devices never report their keys. C(qrx-cli) notes a digest of each key it has set on the
    managed host; a run from another host, or a changed key, sends the wireless profile again.
  - A WPS run is an action, not a state; a plan with C(wps) runs it on every device each time.
"""

EXAMPLES = r"""
- name: Set up the access points of the site from a plan file on the site's host
  qrx.setup.apply:
    plan: /etc/qrx/plan.json

- name: Set up the site's access points from an inline plan, password from a vault
  qrx.setup.apply:
    plan_data:
      devices: all
      ip:
        mode: static
        range: "{{ site_range }}"
        netmask: 255.255.255.0
        gateway: "{{ site_gateway }}"
      wireless:
        ssid: "{{ site_ssid }}"
        security: wpa-psk
        mode: wpa2
        key: "{{ vault_site_psk }}"
    password: "{{ vault_device_password }}"
    interface: eth1
  register: qrx

- name: Show what became of each device
  ansible.builtin.debug:
    msg: "{{ item.mac }} {{ item.name }}: {{ item.result }}"
  loop: "{{ qrx.devices }}"
"""

RETURN = r"""
changed:
  description:
    - True when a setting was written to a device (or a WPS run took place); in check mode,
      when a setting would be sent.
  returned: always
  type: bool
devices:
  description:
    - One report per device of the plan, as C(qrx-cli apply --json) gives it. Reports never
      hold a key or a password.
  returned: when the devices were searched for
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
      sample: "00:AA:BB:CC:DD:01"
    name:
      description: The device's name, as discovery found it.
      type: str
      sample: QRX-502WB-Office
    place:
      description: Where the plan names the device.
      type: str
      sample: "devices[0]"
    result:
      description: What became of the device.
      type: str
      choices: [configured, unchanged, failed, not found, dry run]
    asPlanned:
      description: Whether the device ended as planned.
      type: bool
    error:
      description: Why the device did not end as planned (empty otherwise).
      type: str
      sample: "Unable to log in to the device. (the device refused the login)"
    written:
      description: The settings the device accepted in this run (C(ip), C(wireless), C(wps)).
      type: list
      elements: str
    wouldSend:
      description: In check mode, the settings that would be sent.
      type: list
      elements: str
    asked:
      description: What the plan asks of the device, without keys.
      type: dict
    address:
      description: The device's address when it answered the search.
      type: str
    readBack:
      description:
        - The configuration the device showed last (C(lan), C(wireless)), without the
          device's WPS PIN.
      type: dict
    readBeforeSetting:
      description:
        - In place of I(devices[].readBack) when a setting was accepted but could not be read
          back; the configuration shown before that setting.
      type: dict
failed_devices:
  description: The MAC addresses of the devices that did not end as planned.
  returned: when a device did not end as planned
  type: list
  elements: str
  sample: ["00:AA:BB:CC:DD:04"]
plan_errors:
  description: The error lines of C(qrx-cli) for a plan it refused; nothing was sent.
  returned: when the plan was refused
  type: list
  elements: str
  sample:
    - "qrx-cli: plan_data: wireless.key: Passphrase should be between 8 to 63 characters in ASCII format."
    - "qrx-cli: plan_data: 1 error; nothing was sent"
"""

import json
import shutil
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.qrx.setup.plugins.module_utils.qrx_cli import (
    EXIT_BAD_INPUT, find_cli, report_devices, write_private)


def secrets_of(plan):
    """The passwords, keys and PINs a plan holds, to keep them out of every output."""
    found = []
    if not isinstance(plan, dict):
        return found
    found.append(plan.get("password"))
    devices = plan.get("devices")
    if isinstance(devices, list):
        for device in devices:
            if isinstance(device, dict):
                found.append(device.get("password"))
    for section, name in (("wireless", "key"), ("wps", "pin")):
        value = plan.get(section)
        if isinstance(value, dict):
            found.append(value.get(name))
    return [str(s) for s in found
            if isinstance(s, (str, int, float)) and not isinstance(s, bool) and str(s)]


def load_plan_file(path):
    """The plan file as a dictionary, or None when it is not one plain JSON object: qrx-cli then
    reads the file itself and reports what is wrong with it, with lines and columns."""

    def no_duplicates(pairs):
        keys = [k for k, _ in pairs]
        if len(keys) != len(set(keys)):
            raise ValueError("duplicate key")
        return dict(pairs)

    try:
        with open(path, "rb") as f:
            plan = json.loads(f.read().decode("utf-8"), object_pairs_hook=no_duplicates)
    except (OSError, ValueError):
        return None
    return plan if isinstance(plan, dict) else None


def error_lines(text, temp_path, shown_path):
    """qrx-cli's lines on stderr, naming the plan as the task names it."""
    lines = [line for line in text.splitlines() if line.strip()]
    if temp_path:
        lines = [line.replace(temp_path, shown_path) for line in lines]
    return lines


def device_text(device):
    name = device.get("name") or ""
    who = device.get("mac", "?") + (" " + name if name else "")
    why = device.get("error") or "not as planned"
    return "%s (%s): %s: %s" % (who, device.get("place", "?"), device.get("result", "?"), why)


def run(module):
    params = module.params
    for secret in secrets_of(params["plan_data"]):
        module.no_log_values.add(secret)

    program = find_cli(module)

    shown_path = params["plan"] or "plan_data"
    plan = params["plan_data"]
    if plan is None:
        # The file's secrets are kept out of the output whether or not the task overrides its
        # password: qrx-cli quotes a PIN it refuses, for one.
        file_plan = load_plan_file(params["plan"])
        for secret in secrets_of(file_plan):
            module.no_log_values.add(secret)
        if params["password"] is not None:
            plan = file_plan
    # A private folder (mode 0700) for the plan as qrx-cli reads it, gone when the run ends.
    work = tempfile.mkdtemp(prefix="qrx-apply-")
    try:
        temp_path = None
        path = params["plan"]
        if plan is not None:
            plan = dict(plan)
            if params["password"] is not None:
                plan["password"] = params["password"]
            temp_path = path = write_private(work, plan)

        command = [program, "apply", path, "--json"]
        if module.check_mode:
            command.append("--dry-run")
        if params["force"]:
            command.append("--force")
        if params["interface"]:
            command += ["--interface", params["interface"]]
        rc, out, err = module.run_command(command)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    lines = error_lines(err, temp_path, shown_path)
    if rc == EXIT_BAD_INPUT:
        module.fail_json(msg="\n".join(lines) or "qrx-cli refused the plan", plan_errors=lines,
                         rc=rc, changed=False)
    devices = report_devices(module, rc, out, lines)
    # The device's own WPS PIN lets anyone in reach join by WPS: it stays out of the result,
    # as the keys do.
    for device in devices:
        for shown in ("readBack", "readBeforeSetting"):
            wireless = (device.get(shown) or {}).get("wireless")
            if isinstance(wireless, dict):
                wireless.pop("wpsPin", None)
    field = "wouldSend" if module.check_mode else "written"
    changed = any(d.get(field) for d in devices)
    failed = [d for d in devices if not d.get("asPlanned")]
    if not failed and rc != 0:
        module.fail_json(msg="\n".join(lines) or "qrx-cli apply failed with exit code %d" % rc,
                         rc=rc, stderr_lines=lines, changed=changed, devices=devices)
    if failed:
        module.fail_json(
            msg="%d of %d devices not as planned: %s"
            % (len(failed), len(devices), "; ".join(device_text(d) for d in failed)),
            changed=changed, devices=devices, failed_devices=[d.get("mac") for d in failed],
            rc=rc)
    module.exit_json(changed=changed, devices=devices)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            plan=dict(type="path"),
            plan_data=dict(type="dict"),
            interface=dict(type="str"),
            password=dict(type="str", no_log=True),
            force=dict(type="bool", default=False),
            cli=dict(type="str", default="qrx-cli"),
        ),
        mutually_exclusive=[("plan", "plan_data")],
        required_one_of=[("plan", "plan_data")],
        supports_check_mode=True,
    )
    run(module)


if __name__ == "__main__":
    main()
