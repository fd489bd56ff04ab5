#pragma once

// Keys as the keyboard sends them to whatever has the focus in a window. Plain characters stand
// for themselves; {Name} is a special key (Tab, Backtab, Return, Space, Up, Down, Left, Right,
// BS, V), with S- for Shift and C- for Control ({C-V}). {Backtab} comes as the keyboard sends
// Shift+Tab.

#include <QHash>
#include <QString>
#include <QWindow>
#include <QtTest>

inline void TypeKeys(QWindow *window, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) != u'{') {
            QTest::keyClick(window, keys.at(i).toLatin1());
            continue;
        }
        const qsizetype close = keys.indexOf(u'}', i);
        QString name = keys.mid(i + 1, close - i - 1);
        i = close;
        Qt::KeyboardModifiers modifiers;
        if (name == QLatin1String("Backtab"))
            modifiers |= Qt::ShiftModifier;
        else if (name.startsWith(QLatin1String("S-")))
            modifiers |= Qt::ShiftModifier;
        else if (name.startsWith(QLatin1String("C-")))
            modifiers |= Qt::ControlModifier;
        if (name.size() > 2 && name.at(1) == u'-')
            name = name.mid(2);
        static const QHash<QString, Qt::Key> named {{QStringLiteral("Tab"), Qt::Key_Tab},
                                                    {QStringLiteral("Backtab"), Qt::Key_Backtab},
                                                    {QStringLiteral("Return"), Qt::Key_Return},
                                                    {QStringLiteral("Space"), Qt::Key_Space},
                                                    {QStringLiteral("Up"), Qt::Key_Up},
                                                    {QStringLiteral("Down"), Qt::Key_Down},
                                                    {QStringLiteral("Left"), Qt::Key_Left},
                                                    {QStringLiteral("Right"), Qt::Key_Right},
                                                    {QStringLiteral("BS"), Qt::Key_Backspace},
                                                    {QStringLiteral("V"), Qt::Key_V}};
        QVERIFY2(named.contains(name), qPrintable(name));
        QTest::keyClick(window, named.value(name), modifiers);
    }
}
