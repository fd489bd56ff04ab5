# The module qrx.setup.device_info. Ansible runs it with the Python of the managed host (a
# new-style module needs no interpreter line).
# Copyright 2026 QRX setup maintainers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: device_info
short_description: Read the QRX-502WB access points on the host's LAN
description:
  - Searches the LAN of the managed host once and reads every access point that answers, or
    only the devices of a list of MAC addresses, each with its password.
  - Each device's name, MAC address, LAN settings (address mode, address, netmask, gateway)
    and wireless settings (SSID, channel, security mode, WPA mode) are returned in
    I(devices). Keys are never returned; the devices do not report them.
  - Nothing is sent to a device but the search, the login, the configuration read and the
    logout, so check mode runs the module as it is.
  - A device whose login fails, or that does not answer the search, is listed with the reason
    in I(devices[].error); the task does not fail for it.
  - Runs C(qrx-cli apply --dry-run --json) on the managed host with a plan that sets nothing,
    so that the whole LAN is searched once, however many devices it holds. The managed host
    must be wired to the same LAN as the access points (the search is a broadcast and does
    not cross routers).
version_added: "1.0.0"
author:
  - QRX setup maintainers (@qrx-setup)
requirements:
  - C(qrx-cli) on the managed host (package C(qrx-setup))
options:
  password:
    description:
      - The password of every device without a password of its own in I(devices).
      - Required unless every entry of I(devices) has its own password.
    type: str
  devices:
    description:
      - Read only these devices, in this order. By default every device that answers the
        search is read, in the order of the MAC addresses.
    type: list
    elements: dict
    suboptions:
      mac:
        description:
          - The device's MAC address, as C(00:AA:BB:CC:DD:01) or C(00-AA-BB-CC-DD-01).
        type: str
        required: true
      password:
        description:
          - This device's own password.
        type: str
  interface:
    description:
      - Search on this adapter only (for example C(eth1)); by default every adapter that is
        up and can broadcast is searched.
    type: str
  cli:
    description:
      - The C(qrx-cli) program to run, as a name looked up in C(PATH) or as a path.
    type: str
    default: qrx-cli
notes:
  - Supports check mode; the module sends no setting in either mode.
  - The passwords are written to a temporary file that only the module's user can read, and
    removed when the run ends; they are kept out of the task's output at every verbosity.
  - The device's WPS PIN is not returned either, since it lets a client join the network.
"""

EXAMPLES = r"""
- name: Read every access point on the site's LAN
  qrx.setup.device_info:
    password: "{{ vault_device_password }}"
    interface: eth1
  register: site

- name: Show each access point's network
  ansible.builtin.debug:
    msg: "{{ item.mac }} {{ item.name }}: {{ item.ssid }} ({{ item.security }}) {{ item.error }}"
  loop: "{{ site.devices }}"

- name: Read two access points, one with a password of its own
  qrx.setup.device_info:
    devices:
      - mac: "00:AA:BB:CC:DD:01"
      - mac: "00:AA:BB:CC:DD:02"
        password: "{{ vault_lab_password }}"
    password: "{{ vault_device_password }}"
  register: pair

- name: Every access point shows the site's network
  ansible.builtin.assert:
    that: item.ssid == site_ssid
    fail_msg: "{{ item.mac }} shows {{ item.ssid }} {{ item.error }}"
  loop: "{{ pair.devices }}"
"""

RETURN = r"""
devices:
  description:
    - One entry per device that answered the search (by default) or per device of
      I(devices), in that order. The settings are null for a device that could not be read.
  returned: success
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
      sample: "00:AA:BB:CC:DD:01"
    name:
      description: The device's name, as it answered the search (empty when it did not).
      type: str
      sample: QRX-502WB-Office
    read:
      description: Whether the device was logged in to and read.
      type: bool
    error:
      description: Why the device could not be read (empty when it was).
      type: str
      sample: "Unable to log in to the device. (the device refused the login)"
    ip_mode:
      description: How the device gets its address.
      type: str
      choices: [dhcp, static]
    address:
      description: The device's IP address.
      type: str
      sample: 192.168.1.254
    netmask:
      description: The device's subnet mask.
      type: str
      sample: 255.255.255.0
    gateway:
      description: The device's gateway.
      type: str
      sample: 192.168.1.1
    ssid:
      description: The network name.
      type: str
      sample: Office
    channel:
      description: The wireless channel; 0 when the device chooses it.
      type: int
      sample: 6
    security:
      description: The security mode, in the words of a C(qrx.setup.apply) plan.
      type: str
      choices: [none, wep, wpa-psk, wpa]
    wpa_mode:
      description: The WPA mode for C(wpa-psk) and C(wpa); null otherwise.
      type: str
      choices: [wpa, wpa2, auto]
"""

import shutil
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.qrx.setup.plugins.module_utils.qrx_cli import (
    EXIT_BAD_INPUT, find_cli, report_devices, write_private)

# The device's numbers for its security and WPA modes, as the plan of qrx-cli apply names them.
SECURITY_WORDS = {0: "none", 1: "wep", 2: "wpa-psk", 3: "wpa"}
WPA_MODE_WORDS = {0: "wpa", 1: "wpa2", 2: "auto"}

# The name under which qrx-cli's messages about the plan the module writes are shown: the
# plan's keys (devices[1].mac) are the module's own options.
SHOWN_NAME = "device_info"


def plan_of(params):
    """The plan that reads the devices and sets nothing."""
    plan = {}
    if params["devices"] is None:
        plan["devices"] = "all"
    else:
        plan["devices"] = []
        for device in params["devices"]:
            entry = {"mac": device["mac"]}
            if device.get("password") is not None:
                entry["password"] = device["password"]
            plan["devices"].append(entry)
    if params["password"] is not None:
        plan["password"] = params["password"]
    return plan


def facts_of(report):
    """What the module returns of one device of qrx-cli's report: the listed settings only,
    so that nothing else the report may hold (the WPS PIN) reaches the output."""
    shown = report.get("readBack") if isinstance(report.get("readBack"), dict) else {}
    lan = shown.get("lan") if isinstance(shown.get("lan"), dict) else None
    wireless = shown.get("wireless") if isinstance(shown.get("wireless"), dict) else None
    read = report.get("result") == "dry run" and lan is not None and wireless is not None
    facts = {
        "mac": report.get("mac", ""),
        "name": report.get("name", ""),
        "read": read,
        "error": "" if read else (report.get("error") or "not read (%s)" % report.get("result")),
        "ip_mode": None,
        "address": None,
        "netmask": None,
        "gateway": None,
        "ssid": None,
        "channel": None,
        "security": None,
        "wpa_mode": None,
    }
    if read:
        security = SECURITY_WORDS.get(wireless.get("security"))
        facts.update(
            ip_mode=lan.get("mode"),
            address=lan.get("address"),
            netmask=lan.get("netmask"),
            gateway=lan.get("gateway"),
            ssid=wireless.get("ssid"),
            channel=wireless.get("channel"),
            security=security,
            wpa_mode=(WPA_MODE_WORDS.get(wireless.get("wpaMode"))
                      if security in ("wpa-psk", "wpa") else None),
        )
    return facts


def run(module):
    params = module.params
    if params["password"] is None:
        without = [d["mac"] for d in params["devices"] or [] if d.get("password") is None]
        if params["devices"] is None or without:
            module.fail_json(msg="password is required for %s"
                             % (", ".join(without) or "every device that answers"),
                             changed=False)
    program = find_cli(module)

    # A private folder (mode 0700) for the plan as qrx-cli reads it, gone when the run ends.
    work = tempfile.mkdtemp(prefix="qrx-info-")
    try:
        path = write_private(work, plan_of(params))
        # A dry run of a plan without settings: one search, then per device a login, the
        # configuration read and the logout; no setting, no WPS request.
        command = [program, "apply", path, "--dry-run", "--json"]
        if params["interface"]:
            command += ["--interface", params["interface"]]
        rc, out, err = module.run_command(command)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    lines = [line.replace(path, SHOWN_NAME) for line in err.splitlines() if line.strip()]
    if rc == EXIT_BAD_INPUT:
        module.fail_json(msg="\n".join(lines) or "qrx-cli refused the arguments", rc=rc,
                         stderr_lines=lines, changed=False)
    devices = report_devices(module, rc, out, lines)
    module.exit_json(changed=False, devices=[facts_of(d) for d in devices if isinstance(d, dict)])


def main():
    module = AnsibleModule(
        argument_spec=dict(
            password=dict(type="str", no_log=True),
            devices=dict(type="list", elements="dict", options=dict(
                mac=dict(type="str", required=True),
                password=dict(type="str", no_log=True),
            )),
            interface=dict(type="str"),
            cli=dict(type="str", default="qrx-cli"),
        ),
        supports_check_mode=True,
    )
    run(module)


if __name__ == "__main__":
    main()
