/*
 * Keeps one SHA-256 hex digest per device in a text file of "MAC<tab>digest" lines. The
 * constructor loads the file, Matches compares a profile's digest with the stored one, and Record
 * updates the map and then rewrites the whole file through QSaveFile.
 */
#include "tools/cli/AppliedKeys.h"

#include "app/utility.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString CAppliedKeys::DefaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/qrx-cli/applied-keys");
}

CAppliedKeys::CAppliedKeys(const QString &path) : path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
        // Lines that do not have exactly two fields, or whose digest is not the 64 hex characters
        // of SHA-256, are skipped. A later line for the same MAC replaces an earlier one.
        if (fields.size() == 2 && fields[1].size() == 64)
            digests.insert(QString::fromLatin1(fields[0]), fields[1]);
    }
}

QByteArray CAppliedKeys::Digest(const MacAddr &mac, const ApplyWireless &profile)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(MacToText(mac).toLatin1());
    // Newlines separate the numbers, so security 1 with length 13 cannot hash like 11 with 3.
    hash.addData(QByteArray::number(profile.security) + '\n' + QByteArray::number(profile.wepKeyLen)
                 + '\n');
    hash.addData(profile.key.toUtf8());
    return hash.result().toHex();
}

bool CAppliedKeys::Matches(const MacAddr &mac, const ApplyWireless &profile) const
{
    if (profile.security == 0)
        return true;
    return digests.value(MacToText(mac)) == Digest(mac, profile);
}

bool CAppliedKeys::Record(const MacAddr &mac, const ApplyWireless &profile, QString &error)
{
    // A profile without a key leaves nothing to remember, so its device's entry is dropped.
    if (profile.security == 0)
        digests.remove(MacToText(mac));
    else
        digests.insert(MacToText(mac), Digest(mac, profile));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
        return false;
    }
    // The folder and then the file are made owner-only before any digest is written.
    QFile::setPermissions(info.absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (auto it = digests.constBegin(); it != digests.constEnd(); ++it)
        file.write(it.key().toLatin1() + '\t' + it.value() + '\n');
    // commit replaces the old file only when everything was written; after a failure the old file
    // stays as it was.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
