// The pages as a person's hands use them: what a field shows when the page gives it the focus
// is typed over (on arrival, back from a later page, after a message box that sends the person
// back to it); options act on their checked state whether a click, the keyboard or a screen
// reader's action chose them; a page that arrives is ready for the keyboard.

#include "KeyKit.h"
#include "WizardTestKit.h"

#include "app/GlobalVar.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/pages/UFrameDevIPCfg.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameIPEditRect.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFramePassword.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameSuccess.h"
#include "wizard/pages/UFrameTutorial.h"
#include "wizard/pages/UFrameTutorial2.h"
#include "wizard/pages/UFrameWPSMethod.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfWEP.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>

using namespace wiztest;
using namespace Qt::StringLiterals;

namespace {

// 10.77.0.2/24 with gateway 10.77.0.1, as read from a device.
LanConfig DeviceLan()
{
    LanConfig lan;
    lan.ipMode = 0;
    lan.lanIp = 0x0A4D0002u;
    lan.lanNetmask = 0xFFFFFF00u;
    lan.lanGateway = 0x0A4D0001u;
    return lan;
}

// How an option is chosen.
enum class Choose { Click, Keys, Accessibility };

} // namespace

class HandsTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    // Keys as the keyboard sends them to whatever has the focus (KeyKit.h).
    void Type(const QString &keys) { TypeKeys(wizard->windowHandle(), keys); }
    // Where the wizard's keys go: its focus widget (the window may wait to be activated again
    // after a wait window or message box closed).
    QWidget *Focus() const { return wizard->focusWidget(); }
    // The page comes as a forward move brings it.
    void Arrive(TFrameBase *page, int direction = DIR_FORWARD)
    {
        QVERIFY(wizard->ShowPage(page, direction, 0));
        QCOMPARE(wizard->CurPage, page);
    }
    // The focus is at the start of the address control, and the address typed is the address.
    void TypedOver(TFrameIPEditRect *edit, const QString &address)
    {
        QCOMPARE(Focus(), edit->Edits.at(0));
        Type(address);
        QCOMPARE(edit->GetAddress(), address);
    }
    static void Choose(QRadioButton *option, ::Choose how)
    {
        switch (how) {
        case ::Choose::Click:
            ClickIndicator(option);
            break;
        case ::Choose::Keys: {
            // From the group's checked option, the arrow keys move the check.
            QRadioButton *from = nullptr;
            const auto group = option->parentWidget()->findChildren<QRadioButton *>();
            for (QRadioButton *o : group) {
                if (o->isChecked())
                    from = o;
            }
            QVERIFY(from);
            from->setFocus(Qt::TabFocusReason);
            // Arrows move by where the options lie: down a column, across a row.
            const QPoint d = option->pos() - from->pos();
            const Qt::Key key = d.y() != 0 ? (d.y() > 0 ? Qt::Key_Down : Qt::Key_Up)
                                           : (d.x() > 0 ? Qt::Key_Right : Qt::Key_Left);
            for (int guard = 0; guard < group.size() && !option->isChecked(); ++guard)
                QTest::keyClick(QApplication::focusWidget(), key);
            break;
        }
        case ::Choose::Accessibility: {
            // What a screen reader does: the option's own action, no click.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(option);
            QVERIFY(a && a->actionInterface());
            const QStringList actions = a->actionInterface()->actionNames();
            QVERIFY2(actions.contains(QAccessibleActionInterface::toggleAction()),
                     qPrintable(actions.join(u',')));
            a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            break;
        }
        }
        QVERIFY2(option->isChecked(), qPrintable(option->objectName()));
    }

    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;

private Q_SLOTS:
    void initTestCase() { InstallFakes(); }
    void cleanupTestCase() { RemoveFakes(); }
    void init()
    {
        disc.Load("");
        ResetFakes();
        GlobalVar.password = QStringLiteral("vobek");
        GlobalVar.currentConfig = DeviceConfig();
        GlobalVar.pendingConfig = DeviceConfig();
        GlobalVar.currentConfig.lan = DeviceLan();
        GlobalVar.pendingConfig.lan = DeviceLan();
        launcher = std::make_unique<TFormAutorun>(); // the main window, which passes commands on
        wizard = std::make_unique<TFormMain>();
        wizard->show();
        wizard->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
        DrainPosted();
    }
    void cleanup()
    {
        wizard.reset();
        launcher.reset();
    }

    // The IP page arrives with the device's address in the first box's focus: typing replaces
    // it, Tab leads to the mask, whose text is typed over as well.
    void ipPageTypesOverWhatItShows()
    {
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        Arrive(page);
        QCOMPARE(Focus(), page->IPEditIP->Edits.at(0));
        Type(QStringLiteral("10.77.0.61{Tab}255.255.0.0"));
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("10.77.0.61"));
        QCOMPARE(page->IPEditMask->GetAddress(), QStringLiteral("255.255.0.0"));

        // Back from a later page: what was typed is kept, and typed over again.
        Arrive(wizard->FrameSetWlMethod1);
        Arrive(page, DIR_BACK);
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("10.77.0.61"));
        QCOMPARE(Focus(), page->IPEditIP->Edits.at(0));
        Type(QStringLiteral("192.168.7.20"));
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("192.168.7.20"));

        // Shift+Tab walks back through the address's boxes, then reaches the gateway at its
        // start (not at its last box, where Shift+Tab comes in).
        Type(QStringLiteral("{Backtab}{Backtab}{Backtab}"));
        QCOMPARE(Focus(), page->IPEditIP->Edits.at(0));
        Type(QStringLiteral("{Backtab}"));
        QCOMPARE(Focus(), page->IPEditGateway->Edits.at(0));
        Type(QStringLiteral("10.77.0.254"));
        QCOMPARE(page->IPEditGateway->GetAddress(), QStringLiteral("10.77.0.254"));
    }

    // The mask proposed on entering an empty mask is selected, so typing a mask replaces it.
    void maskProposalIsTypedOver()
    {
        GlobalVar.pendingConfig.lan.lanNetmask = 0;
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        Arrive(page);
        QCOMPARE(page->IPEditMask->GetAddress(), QString());
        Type(QStringLiteral("10.1.2.3{Tab}"));
        QCOMPARE(page->IPEditMask->GetAddress(), QStringLiteral("255.0.0.0"));
        TypedOver(page->IPEditMask, QStringLiteral("255.255.255.0"));
    }

    // A rule's message sends the person back to the entry it names, ready to be typed over.
    void refusedEntryIsTypedOverAfterItsMessage()
    {
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        Arrive(page);
        Type(QStringLiteral("10.77.0.61{Tab}255.0.255.0"));
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts(), QStringList {u"The Subnet Mask entered is invalid."_s});
        TypedOver(page->IPEditMask, QStringLiteral("255.255.255.0"));

        page->IPEditGateway->SetAddress(QStringLiteral("10.78.0.1"));
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("The Default Gateway entered is invalid."));
        TypedOver(page->IPEditGateway, QStringLiteral("10.77.0.9"));
    }

    // A refused login sends the person back to the password: the next one replaces it.
    void passwordIsTypedOverAfterARefusedLogin()
    {
        TFramePassword *page = wizard->FramePassword1;
        Arrive(page);
        QCOMPARE(Focus(), page->EdtPassword);
        Type(QStringLiteral("wrong{Return}"));
        // No engine: the login cannot be sent, and it fails as a refused one does.
        QTRY_COMPARE(dialogs.shown.size(), qsizetype(1));
        QCOMPARE(GlobalVar.password, QStringLiteral("wrong"));
        QCOMPARE(wizard->CurPage, page);
        QCOMPARE(Focus(), page->EdtPassword);
        Type(QStringLiteral("right{Return}"));
        QTRY_COMPARE(dialogs.shown.size(), qsizetype(2));
        QCOMPARE(GlobalVar.password, QStringLiteral("right"));
    }

    // The limit of 32 characters is reached by typing, over the default on arrival.
    void passwordLimitIsReachedByTyping()
    {
        TFramePassword *page = wizard->FramePassword1;
        Arrive(page);
        Type(QString(40, u'p'));
        QCOMPARE(page->EdtPassword->text(), QString(32, u'p'));
    }

    void optionsActOnTheirCheckedState_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("click") << int(Choose::Click);
        QTest::newRow("arrow keys") << int(Choose::Keys);
        QTest::newRow("accessibility action") << int(Choose::Accessibility);
    }
    void optionsActOnTheirCheckedState()
    {
        QFETCH(int, how);
        const auto chosen = ::Choose(how);

        // The setup method: the button's caption follows the option.
        TFrameSetupMethod *method = wizard->FrameSetupMethod1;
        Arrive(method);
        QCOMPARE(method->BtnNext->text(), QStringLiteral("Configure"));
        Choose(method->RBtnSetIP, chosen);
        QCOMPARE(method->BtnNext->text(), QStringLiteral("Next"));
        QCOMPARE(method->BtnNext->accessibleName(), QStringLiteral("Next"));
        Choose(method->RBtnSetIPDHCP, chosen);
        QCOMPARE(method->BtnNext->text(), QStringLiteral("Configure"));

        // WPS: the PIN field is open only with the PIN method.
        TFrameWPSMethod *wps = wizard->FrameWPSMethod1;
        Arrive(wps);
        QVERIFY(!wps->EdtPIN->isEnabled());
        Choose(wps->RBtnPIN, chosen);
        QVERIFY(wps->EdtPIN->isEnabled());
        Choose(wps->RBtnPBC, chosen);
        QVERIFY(!wps->EdtPIN->isEnabled());

        // The IP page's own options (shown by a product's INI) open and close the addresses.
        TFrameDevIPCfg *ip = wizard->FrameDevIPCfg1;
        ip->RBtnDHCP->setVisible(true);
        ip->RBtnStatic->setVisible(true);
        Arrive(ip);
        Choose(ip->RBtnDHCP, chosen);
        for (TFrameIPEditRect *edit :
             {ip->IPEditIP, ip->IPEditMask, ip->IPEditGateway, ip->IPEditDNS1, ip->IPEditDNS2})
            QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName()));
        Choose(ip->RBtnStatic, chosen);
        for (TFrameIPEditRect *edit :
             {ip->IPEditIP, ip->IPEditMask, ip->IPEditGateway, ip->IPEditDNS1, ip->IPEditDNS2})
            QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
    }

    // Lists follow the shown choice when it is changed with the arrow keys, too.
    void listsFollowTheKeyboard()
    {
        GlobalVar.pendingConfig.wl.wpaMode = 0;
        TFrameWlProfile *profile = wizard->FrameWlProfile1;
        Arrive(profile);
        TFrameWlProfPSK *psk = profile->FrameWlProfPSK1;
        QVERIFY(profile->ShowInnerPage(psk, DIR_FORWARD));
        QCOMPARE(psk->CmbCipher->currentText(), GlobalVar.CipherTKIP);
        psk->CmbWPAMode->setFocus(Qt::TabFocusReason);
        Type(QStringLiteral("{Down}"));
        QCOMPARE(psk->CmbWPAMode->currentText(), GlobalVar.WPA_WPA2);
        QCOMPARE(psk->CmbCipher->currentText(), GlobalVar.CipherAES);

        TFrameWlProfWEP *wep = profile->FrameWlProfWEP1;
        QVERIFY(profile->ShowInnerPage(wep, DIR_FORWARD));
        QCOMPARE(wep->EdtKey1->maxLength(), 10);
        wep->CmbWEP->setFocus(Qt::TabFocusReason);
        Type(QStringLiteral("{Down}"));
        QCOMPARE(wep->EdtKey1->maxLength(), 26);
    }

    // A page that arrives has the keyboard on its first control (of options, the checked
    // one), and Return presses the focused button as Space does.
    // Tab walks each page's controls from top to bottom and then Next, Back, Exit, and comes
    // round again; Shift+Tab walks the same way back.
    void everyPageTabsRound()
    {
        GlobalVar.pendingConfig.wl.securityMode = 0;
        const QList<TFrameBase *> pages
            = {wizard->FrameLicense1,   wizard->FrameTutorial1,    wizard->FrameTutorial21,
               wizard->FrameDevList1,   wizard->FramePassword1,    wizard->FrameSetupMethod1,
               wizard->FrameDevIPCfg1,  wizard->FrameSetWlMethod1, wizard->FrameWPSMethod1,
               wizard->FrameWlProfile1, wizard->FrameSuccess1};
        for (TFrameBase *page : pages) {
            Arrive(page);
            for (auto *b : page->findChildren<QAbstractButton *>()) {
                if (!qobject_cast<QRadioButton *>(b) && !qobject_cast<QCheckBox *>(b))
                    b->setEnabled(true); // Next waits for a choice on some pages
            }
            QVERIFY2(Focus() && page->isAncestorOf(Focus()), qPrintable(page->objectName()));
            // Once round from the first control Tab reaches.
            Type(QStringLiteral("{Tab}"));
            QWidget *start = Focus();
            QList<QWidget *> round;
            for (int i = 0; i < 40; ++i) {
                round << Focus();
                Type(QStringLiteral("{Tab}"));
                if (Focus() == start)
                    break;
            }
            QCOMPARE(Focus(), start);
            QStringList names;
            for (const QWidget *w : std::as_const(round))
                names << w->objectName();
            const QString why = page->objectName() + u' ' + names.join(u',');
            // The buttons close the round: Next (where the page shows it), Back, Exit.
            const qsizetype n = names.size();
            const qsizetype back = names.indexOf(QStringLiteral("BtnBack"));
            QVERIFY2(back >= 0 && names.at((back + 1) % n) == QLatin1String("BtnExit"),
                     qPrintable(why));
            const QRegularExpression nextName(QStringLiteral("^Btn(Next|Cfg|Login)$"));
            const bool hasNext = names.indexOf(nextName) >= 0;
            QVERIFY2(!hasNext || nextName.match(names.at((back + n - 1) % n)).hasMatch(),
                     qPrintable(why));
            // Shift+Tab from the control after Exit walks back through Exit, Back and Next.
            QWidget *afterExit = round.at((back + 2) % n);
            for (int i = 0; i < 40 && Focus() != afterExit; ++i)
                Type(QStringLiteral("{Tab}"));
            QStringList backwards;
            for (int i = 0; i < (hasNext ? 3 : 2); ++i) {
                Type(QStringLiteral("{Backtab}"));
                backwards << Focus()->objectName();
            }
            QStringList expected {QStringLiteral("BtnExit"), QStringLiteral("BtnBack")};
            if (hasNext)
                expected << names.at((back + n - 1) % n);
            QVERIFY2(backwards == expected,
                     qPrintable(why + QStringLiteral(" back: ") + backwards.join(u',')));
        }
    }

    // Return in a field presses the page's Next, as in a form with a default button.
    void returnInAFieldPressesNext()
    {
        TFrameWlProfile *profile = wizard->FrameWlProfile1;
        Arrive(profile);
        QCOMPARE(Focus(), profile->FrameWlProfSSID1->EdtSSID);
        Type(QStringLiteral("Garden{Return}"));
        QTRY_COMPARE(profile->CurrentPage, profile->FrameWlProfSecurity1);

        TFrameWPSMethod *wps = wizard->FrameWPSMethod1;
        Arrive(wps);
        Choose(wps->RBtnPIN, ::Choose::Keys);
        Type(QStringLiteral("{Tab}12345678{Return}"));
        QTRY_COMPARE(dialogs.shown.size(), qsizetype(1)); // the PIN's checksum fails
    }

    // The button that Tab reached shows that it has the focus, faces and all.
    void focusedButtonsShowIt()
    {
        TFrameBase *page = wizard->FrameTutorial1;
        Arrive(page);
        auto *next = page->findChild<QAbstractButton *>(QStringLiteral("BtnNext"));
        auto *back = page->findChild<QAbstractButton *>(QStringLiteral("BtnBack"));
        QCOMPARE(Focus(), next);
        const QImage before = back->grab().toImage();
        Type(QStringLiteral("{Tab}"));
        QCOMPARE(Focus(), back);
        QVERIFY(back->grab().toImage() != before);
    }

    void arrivingPagesAreReadyForTheKeyboard()
    {
        TFrameSetWlMethod *wl = wizard->FrameSetWlMethod1;
        Arrive(wl);
        QCOMPARE(Focus(), wl->RBtnManual);
        Type(QStringLiteral("{Down}"));
        QVERIFY(wl->RBtnWPS->isChecked());

        TFrameWPSMethod *wps = wizard->FrameWPSMethod1;
        Arrive(wps);
        QCOMPARE(Focus(), wps->RBtnPBC);

        // The success page: Return finishes (Exit and its question), it does not go back.
        TFrameSuccess *success = wizard->FrameSuccess1;
        Arrive(success);
        QCOMPARE(Focus(), success->BtnExit);
        Type(QStringLiteral("{Return}"));
        QTRY_COMPARE(dialogs.Texts(), QStringList {u"Do you want to exit the Setup Wizard?"_s});
        QCOMPARE(wizard->CurPage, static_cast<TFrameBase *>(success));

        // Tab into the device list with nothing selected: Down selects the first row.
        TFrameDevList *list = wizard->FrameDevList1;
        wizard->ShowPage(list, DIR_BACK, 0); // kept as it is: no search
        list->LvDevList->AddRow({u"AP-1"_s, u"00:AA:BB:CC:DD:01"_s});
        list->LvDevList->AddRow({u"AP-2"_s, u"00:AA:BB:CC:DD:02"_s});
        list->BtnExit->setFocus(Qt::TabFocusReason);
        Type(QStringLiteral("{Tab}"));
        QCOMPARE(Focus(), static_cast<QWidget *>(list->LvDevList));
        QCOMPARE(list->LvDevList->SelectedRow(), -1);
        Type(QStringLiteral("{Down}"));
        QCOMPARE(list->LvDevList->SelectedRow(), 0);
        QVERIFY(list->BtnCfg->isEnabled());
        Type(QStringLiteral("{Down}"));
        QCOMPARE(list->LvDevList->SelectedRow(), 1);

        // Return and Space press the focused button: Back, back to the wireless method.
        for (const char *key : {"{Return}", "{Space}"}) {
            Arrive(wps);
            QSignalSpy clicked(wps->BtnBack, &QAbstractButton::clicked);
            wps->BtnBack->setFocus(Qt::TabFocusReason);
            Type(QLatin1String(key));
            QTRY_COMPARE(clicked.count(), 1);
            QTRY_COMPARE(wizard->CurPage, static_cast<TFrameBase *>(wl));
        }
    }
};

QTEST_MAIN(HandsTest)
#include "hands_test.moc"
