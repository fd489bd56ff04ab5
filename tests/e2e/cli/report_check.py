#!/usr/bin/env python3
"""Holds a `qrx-cli apply --json` report against what the simulator holds.

report_check.py REPORT SIMLOG ADDRESS EXPECTED

REPORT is the report, SIMLOG the simulator's verbose log, ADDRESS the simulator's own address
on the LAN, EXPECTED a JSON object: MAC -> {"name", "result", "written", "wouldSend", "error"}
(a MAC not found: {"result": "not found", "error": ...}). Every device of the report is checked field by field:
its MAC, its name and address as the simulator has them, its result, what was written (the
settings the simulator took for it, by its own log) or would be sent, and the read-back
against the device's configuration as the simulator logged it for its last configuration
request. Prints every mismatch and exits 1 when there is one.
"""
import json
import re
import sys

report_path, log_path, address, expected_text = sys.argv[1:5]
report = json.load(open(report_path, encoding="utf-8"))
expected = json.loads(expected_text)
log = open(log_path, encoding="utf-8", errors="replace").read().splitlines()
problems = []


def problem(text):
    problems.append(text)


# What the simulator holds, by device name: the settings it took, in order, and the fields of
# its last configuration reply.
taken = {}
shown = {}
config = re.compile(
    r'getconfig: ssid "(?P<ssid>.*)", ip mode (?P<ipmode>\d+), address (?P<address>\S+), '
    r"netmask (?P<netmask>\S+), gateway (?P<gateway>\S+), channel (?P<channel>\d+), "
    r"security (?P<security>\d+), auth (?P<auth>\d+), wep length (?P<weplength>\d+), "
    r"wpa mode (?P<wpamode>\d+), cipher (?P<cipher>\d+)$")
setting = re.compile(r"(set-ip|set-wireless|wps-pbc|wps-pin): result 1")
words = {"set-ip": "ip", "set-wireless": "wireless", "wps-pbc": "wps", "wps-pin": "wps"}
for line in log:
    m = re.match(r"apsim (?P<name>.*?): <- .* bytes: (?P<note>.*)$", line)
    if not m:
        continue
    name, note = m.group("name"), m.group("note")
    c = config.search(note)
    if c:
        shown[name] = c.groupdict()
    s = setting.match(note)
    if s:
        taken.setdefault(name, []).append(words[s.group(1)])

devices = report.get("devices", [])
if sorted(d.get("mac") for d in devices) != sorted(expected):
    problem(f"devices {[d.get('mac') for d in devices]}, expected {sorted(expected)}")
dry = report.get("dryRun")
for device in devices:
    mac = device.get("mac")
    want = expected.get(mac)
    if want is None:
        continue
    where = f"{mac}:"
    if device.get("result") != want["result"]:
        problem(f"{where} result {device.get('result')!r}, expected {want['result']!r}")
    if device.get("error") != want.get("error", ""):
        problem(f"{where} error {device.get('error')!r}, expected {want.get('error', '')!r}")
    if want["result"] == "not found":
        for key in ("address", "readBack", "readBeforeSetting"):
            if key in device:
                problem(f"{where} a device not found has {key}")
        if device.get("written") != []:
            problem(f"{where} a device not found has written {device.get('written')}")
        continue
    name = want["name"]
    if device.get("name") != name:
        problem(f"{where} name {device.get('name')!r}, the simulator's is {name!r}")
    if device.get("address") != address:
        problem(f"{where} address {device.get('address')!r}, the simulator's is {address!r}")
    if device.get("written") != want.get("written", []):
        problem(f"{where} written {device.get('written')}, expected {want.get('written', [])}")
    if sorted(device.get("written", [])) != sorted(taken.get(name, [])):
        problem(f"{where} written {device.get('written')}, the simulator took {taken.get(name, [])}")
    if dry:
        if device.get("wouldSend") != want.get("wouldSend", []):
            problem(f"{where} wouldSend {device.get('wouldSend')}, expected {want.get('wouldSend')}")
    elif "wouldSend" in device:
        problem(f"{where} wouldSend in a run that is no dry run")
    read = device.get("readBack")
    if read is None:
        problem(f"{where} no readBack")
        continue
    held = shown.get(name)
    if held is None:
        problem(f"{where} the simulator logged no configuration for {name}")
        continue
    lan, wl = read.get("lan", {}), read.get("wireless", {})
    pairs = [
        ("lan.mode", lan.get("mode"), "dhcp" if held["ipmode"] != "0" else "static"),
        ("lan.address", lan.get("address"), held["address"]),
        ("lan.netmask", lan.get("netmask"), held["netmask"]),
        ("lan.gateway", lan.get("gateway"), held["gateway"]),
        ("wireless.ssid", wl.get("ssid"), held["ssid"]),
        ("wireless.channel", wl.get("channel"), int(held["channel"])),
        ("wireless.security", wl.get("security"), int(held["security"])),
    ]
    if held["security"] == "1":
        pairs += [("wireless.auth", wl.get("auth"), int(held["auth"])),
                  ("wireless.wepKeyLength", wl.get("wepKeyLength"), int(held["weplength"]))]
    if held["security"] in ("2", "3"):
        pairs += [("wireless.wpaMode", wl.get("wpaMode"), int(held["wpamode"])),
                  ("wireless.cipher", wl.get("cipher"), int(held["cipher"]))]
    for field, got, want_value in pairs:
        if got != want_value:
            problem(f"{where} readBack {field} {got!r}, the simulator holds {want_value!r}")
    for key in ("wepKey", "wpaPsk", "key"):
        if key in wl:
            problem(f"{where} the read-back shows a key ({key})")

for p in problems:
    print("report: " + p, file=sys.stderr)
sys.exit(1 if problems else 0)
