/*
 * Holds the tool's help texts: a table of commands, each with its name, a one-line summary and a
 * full help text, and the general usage text built from that table. The full texts are plain
 * string literals joined at compile time. Shared option blocks are pasted in as macros, so a
 * change to one block reaches every command that includes it. FindCliCommand looks a command up in
 * the table by name, and CliUsage lists the commands in the table's order, so the order of the
 * entries is the order the usage text shows.
 */
#include "tools/cli/CliHelp.h"

namespace {

// Lines stay within 72 columns, so that they also fit the manual page on an 80-column terminal.
#define QRX_SEARCH_OPTIONS                                                                         \
    "  --interface IF  search on the adapter IF only\n"                                            \
    "  --timeout MS    how long the search listens, in ms (4000)\n"

// Pasted into show, set-ip, set-wireless and wps; discover and apply leave it out, and apply takes
// its devices from the plan file.
#define QRX_DEVICE_OPTIONS                                                                         \
    "  --device MAC    the access point's MAC address, as discover lists it\n"                     \
    "  --password PW   its password (at most 32 characters); without it or\n"                      \
    "                  --password-file the password is asked on the terminal\n"                    \
    "  --password-file FILE\n"                                                                     \
    "                  read the password from the first line of FILE, or of\n"                     \
    "                  standard input when FILE is -\n"

// Pasted into set-ip, set-wireless, wps and apply, the commands that send a setting; the defaults
// it quotes are fixed text here and do not follow the values the code uses.
#define QRX_SETTING_OPTIONS                                                                        \
    "  --request-timeout MS\n"                                                                     \
    "                  how long to wait for the device to answer a setting\n"                      \
    "                  (32 s to 35 s for IP, 90 s for wireless, 10 s for WPS)\n"                   \
    "  --settle MS     the pause before the configuration is read back\n"                          \
    "                  (3000 after a setting, 10 s or 25 s after WPS)\n"

// Pasted into every command but discover, which writes its own --verbose line with more detail and
// its own --help line; the usage text also pastes it into its list of options for every command.
#define QRX_COMMON_OPTIONS                                                                         \
    "  --verbose       trace each step on stderr\n"                                                \
    "  -h, --help      show this help\n"

// Each entry is name, summary and help text, in a const vector at namespace scope that is never
// changed, so the pointers FindCliCommand returns stay valid for the whole program. Macro blocks
// join their neighbouring literals only by adjacency, so a missing newline at a block's edge runs
// two option lines together.
const std::vector<CliCommandHelp> commands {
    {"discover", "list the access points that answer the search",
     "usage: qrx-cli discover [--interface IF] [--timeout MS] [--json]\n"
     "                        [--verbose]\n"
     "\n"
     "Searches every local adapter by broadcast and lists each access point\n"
     "that answered, in the order they answered: name, MAC address, the\n"
     "device's address and the adapter that heard it. Exits with 1 when no\n"
     "access point answered.\n"
     "\n"
     "Options:\n" QRX_SEARCH_OPTIONS "  --json          print a JSON list\n"
     "  --verbose       report each adapter probed on stderr: address, MAC,\n"
     "                  socket opened or why not, datagrams heard\n"
     "  -h, --help      show this help\n"},
    {"show", "print an access point's configuration",
     "usage: qrx-cli show --device MAC [--password PW] [OPTIONS]\n"
     "\n"
     "Finds the access point by a search, logs in and prints its LAN\n"
     "settings (address mode, address, mask, gateway) and its wireless\n"
     "settings (network name, channels, security). The device never tells\n"
     "its keys.\n"
     "\n"
     "Options:\n" QRX_DEVICE_OPTIONS
     "  --json          print JSON\n" QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS},
    {"set-ip", "switch an access point to DHCP or a static address",
     "usage: qrx-cli set-ip --device MAC [--password PW] [OPTIONS] dhcp\n"
     "       qrx-cli set-ip --device MAC [--password PW] [OPTIONS]\n"
     "               static IP MASK [GATEWAY]\n"
     "\n"
     "Switches the access point to DHCP, or gives it a static address, mask\n"
     "and gateway (none when left out), checked as the wizard checks them:\n"
     "a valid address and mask, not this computer's own address, the gateway\n"
     "in the same network. An address ending in .255 is sent as .254.\n"
     "Nothing is sent when the device has these settings already. A setting\n"
     "without answer is sent once more after a fresh login; once accepted,\n"
     "it is read back and printed.\n"
     "\n"
     "Options:\n" QRX_DEVICE_OPTIONS
     "  --json          print JSON\n" QRX_SETTING_OPTIONS QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS},
    {"set-wireless", "set an access point's network name and security",
     "usage: qrx-cli set-wireless --device MAC [--password PW] [OPTIONS]\n"
     "               SSID none|wep KEY|wpa KEY\n"
     "\n"
     "Sets the network name SSID (at most 32 bytes in UTF-8) and the\n"
     "security: none; wep with a KEY of 5 or 13 characters or 10 or 26\n"
     "hexadecimal digits (64 or 128 bit); or wpa (WPA-PSK) with a passphrase\n"
     "of 8 to 63 characters or 64 hexadecimal digits. The device chooses\n"
     "its channel. A setting without answer is sent once more after a fresh\n"
     "login; once accepted, it is read back and printed.\n"
     "\n"
     "Options:\n" QRX_DEVICE_OPTIONS "  --auth open|shared|auto\n"
     "                  WEP authentication (auto)\n"
     "  --mode wpa|wpa2|auto\n"
     "                  WPA version, the cipher follows it: TKIP, AES or\n"
     "                  both (auto)\n"
     "  --json          print JSON\n"
     "  --qr            once the device took the setting, print the QR code a\n"
     "                  phone scans to join the network (it holds the key)\n" QRX_SETTING_OPTIONS
         QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS},
    {"wps", "run Wi-Fi Protected Setup by push button or PIN",
     "usage: qrx-cli wps --device MAC [--password PW] [OPTIONS] pbc|pin PIN\n"
     "\n"
     "Runs Wi-Fi Protected Setup on the access point: pbc for the push\n"
     "button method (press the WPS button on the adapter too), or pin with\n"
     "the adapter's 4- or 8-digit PIN, whose checksum is checked. Prints each\n"
     "status the device reports. It succeeds when the device reports\n"
     "\"Configured\", and fails on a failure or when nothing ends the run\n"
     "within three minutes.\n"
     "\n"
     "Options:\n" QRX_DEVICE_OPTIONS QRX_SETTING_OPTIONS QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS},
    {"apply", "set up many access points from one plan file",
     "usage: qrx-cli apply PLAN [--dry-run] [--force] [--json] [--qr-dir DIR]\n"
     "                     [OPTIONS]\n"
     "\n"
     "Sets up a batch of access points from the JSON plan file PLAN, with\n"
     "the wizard's rules, time-outs and retries. Every value is checked\n"
     "first: a bad plan ends with exit status 2 and one line per error,\n"
     "before anything is sent. One search follows, then the devices are set\n"
     "up one after another and each setting is read back; a device that\n"
     "already shows the plan is only read. A summary, or with --json a\n"
     "report, tells what became of each device: a line for each device as\n"
     "it ends, each step of each device with --verbose. Exit status 0 when\n"
     "every device ended as planned, else 1. A plan that holds a password,\n"
     "a key or a PIN should be readable by its owner alone (chmod 600): if\n"
     "group or others can read it, a warning says so and the run goes on.\n"
     "\n"
     "Options:\n"
     "  --dry-run       log in to each device, read it and print what would\n"
     "                  be sent, sending no setting\n"
     "  --force         send every setting even when the device shows it\n"
     "                  already\n"
     "  --json          print the report as JSON (progress lines on stderr)\n"
     "  --qr-dir DIR    for each device set up with a wireless profile, write\n"
     "                  the QR code to join its network as DIR/<MAC>.png (the\n"
     "                  MAC with dashes), readable by you alone: it holds the\n"
     "                  key\n" QRX_SETTING_OPTIONS QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS},
};

} // namespace

// Returns the table itself, so callers see the entries in their declared order without a copy.
const std::vector<CliCommandHelp> &CliCommands()
{
    return commands;
}

const CliCommandHelp *FindCliCommand(const QString &name)
{
    // A linear scan is enough for the six entries; the first match wins, so a duplicated name
    // would hide the later entry.
    for (const CliCommandHelp &command : commands) {
        // The match is exact and case-sensitive against the name read as Latin-1, so "Show" or
        // "show " finds nothing.
        if (name == QLatin1String(command.name))
            return &command;
    }
    // An unknown or empty name gives nullptr, which the caller must check before using the entry.
    return nullptr;
}

QString CliUsage()
{
    // The header and the text after the command list are fixed; only the command lines between
    // them come from the table.
    QString text
        = QStringLiteral("usage: qrx-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                         "       qrx-cli COMMAND --help\n"
                         "       qrx-cli --help | --version\n"
                         "\n"
                         "Sets up QRX-502WB access points on the local network from a terminal,\n"
                         "with the setup wizard's own protocol engine and rules: the device is\n"
                         "found by a search first, each operation logs in afresh, and addresses\n"
                         "and keys are checked before anything is sent.\n"
                         "\n"
                         "Commands:\n");
    // Each name is left-aligned in 14 columns before its summary, so a name of 14 or more
    // characters would run into the summary with no space; the longest, "set-wireless", has 12.
    for (const CliCommandHelp &command : commands)
        text += QStringLiteral("  %1%2\n")
                    .arg(QLatin1String(command.name), -14)
                    .arg(QLatin1String(command.summary));
    // The closing section repeats the search and common option blocks, so the usage page shows the
    // same option wording as each command's help, and the exit status line covers every command.
    text += QStringLiteral("\n"
                           "Options of every command:\n" QRX_SEARCH_OPTIONS QRX_COMMON_OPTIONS "\n"
                           "Exit status: 0 done, 1 the device operation failed, 2 wrong input,\n"
                           "with one line on stderr saying why.\n");
    return text;
}

#undef QRX_SEARCH_OPTIONS
#undef QRX_DEVICE_OPTIONS
#undef QRX_SETTING_OPTIONS
#undef QRX_COMMON_OPTIONS
