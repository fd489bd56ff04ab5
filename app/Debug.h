#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <mutex>

// The program's text log. It is off unless a file named like the program with the extension
// ".Log" already lies beside it; then each run appends to it (or, when another process holds
// it, to the first free X_000.Log ... X_099.Log). A program whose folder this process cannot
// write (installed by a package) keeps that file and its numbered files in a folder named
// like the program in the user's state folder instead: $XDG_STATE_HOME/X/X.Log, by default
// ~/.local/state/X/X.Log. Every line is stamped "(hh:mm:ss:mmm 0xTID) text" and ends in CR LF.
class CDebug {
public:
    CDebug(); // on this process's own executable
    explicit CDebug(const QString &programPath);
    virtual ~CDebug();

    virtual void Write(const void *data, size_t length);
    virtual void Print(const QByteArray &text);
    // Several lines (separated by '\n'), each stamped as by Print, written in one piece.
    virtual void PrintBlock(const QByteArray &lines);
    virtual void DebugOut(const QByteArray &text); // to stderr with Prefix, never to the file

    bool IsOn() const { return fd >= 0; }
    // Whether a line would go anywhere: the file is open, or this is the program's log and
    // an observer watches. Callers that build costly texts for the log ask first.
    bool Wanted() const;
    const QString &LogFileName() const { return logFileName; }
    const QString &Prefix() const { return prefix; }

    // Closes the current file and opens anew beside another program path (tests).
    void Reopen(const QString &programPath);

    // Where the log of the program at programPath lives, without the extension: beside the
    // program when its folder can be written, else in the user's state folder.
    static QString LogStem(const QString &programPath);

private:
    static QByteArray Stamp(); // "(hh:mm:ss:mmm 0xTID) "
    void Open(const QString &programPath);
    void Close();

    QString logFileName;
    QString prefix;
    std::atomic<int> fd {-1}; // read without the lock by IsOn and every line
    std::mutex writeLock;
};

extern CDebug DebugLog;

// The text of a printf-style line; a formatting error leaves it empty (an empty line is still
// written).
QByteArray DebugFormat(const char *format, va_list args);

// printf-style line to a given log (null: none); not even formatted when nobody would read it.
void LogPrint(CDebug *log, const char *format, ...) __attribute__((format(printf, 2, 3)));

// printf-style log line; safe when logging is off.
void DebugPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Lines separated by '\n' that go to the file in one piece (a hex dump); each is stamped and
// observed as a line of DebugPrint.
void DebugPrintBlock(const QByteArray &lines);

// Whether a log line would go anywhere: the log file is open or an observer watches. Callers
// that build costly texts for the log ask first.
bool DebugWanted();

// Tests watch the log's texts (without stamps) whether or not a file is open; empty to stop.
void SetDebugObserver(std::function<void(const QByteArray &text)> observer);
