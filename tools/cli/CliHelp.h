#pragma once

#include <QString>
#include <vector>

// The help of qrx-cli, in one place: "qrx-cli --help" lists the commands, "qrx-cli COMMAND
// --help" shows one of them, and the manual page is rendered from both at build time.
struct CliCommandHelp {
    const char *name;
    const char *summary; // one line in the list of commands
    const char *text; // the command's own help: usage, what it does, its options
};

// Every command, in the order of the list.
const std::vector<CliCommandHelp> &CliCommands();
// The command of that name, or nullptr.
const CliCommandHelp *FindCliCommand(const QString &name);
// What "qrx-cli --help" prints.
QString CliUsage();
