// Screen readers and AT-SPI clients find every control a person can reach by its name: the
// caption, or the label beside it, replaced from the INI file like the caption. Tab walks the
// device pages in a sensible order.

#include "WizardTestKit.h"

#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/pages/UFrameDevIPCfg.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameIPEditRect.h"
#include "wizard/pages/UFramePassword.h"
#include "wizard/pages/UFrameSetupMethod.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace wiztest;
using namespace Qt::StringLiterals;

namespace {

QString AccessibleName(QWidget *widget)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// Every control of a window or page that takes the keyboard focus and is shown with it.
QList<QWidget *> Reachable(QWidget *container)
{
    QList<QWidget *> found;
    for (QWidget *w : container->findChildren<QWidget *>()) {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(container) && !w->focusProxy())
            found << w;
    }
    return found;
}

// The reachable controls in the order Tab visits them, starting at first.
QStringList TabOrder(QWidget *page, QWidget *first, int count)
{
    QStringList names;
    QWidget *w = first;
    for (int i = 0; i < count && w; ++i) {
        QWidget *named = w;
        while (named && named->objectName().startsWith(QStringLiteral("Edit")))
            named = named->parentWidget(); // a box of an address control: the control's name
        names << (named ? named->objectName() : QString());
        do {
            w = w->nextInFocusChain();
        } while (w != first
                 && !(w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(page) && w->isEnabled()
                      && page->isAncestorOf(w)));
    }
    return names;
}

} // namespace

class AccessibilityTest : public QObject, public WizardFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFakes(); }
    void cleanupTestCase() { RemoveFakes(); }

    void everyReachableControlHasAName()
    {
        disc.Load("[FormAutorun]\nBtnSetupWizard=Start the set-up\n"
                  "[TFramePassword]\nLbPassword=Device password:\nBtnLogin=Sign in\n");
        TFormAutorun launcher;
        TFormMain wizard;
        QStringList unnamed;
        QList<QWidget *> containers {&launcher};
        for (TFrameBase *page : wizard.Pages())
            containers << page;
        for (QWidget *container : containers) {
            for (QWidget *w : Reachable(container)) {
                if (AccessibleName(w).trimmed().isEmpty())
                    unnamed << container->objectName() + u'.' + w->objectName();
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));

        // Picture buttons carry their words in the picture; the INI renames them too.
        QCOMPARE(AccessibleName(launcher.BtnSetupWizard), QStringLiteral("Start the set-up"));
        QCOMPARE(AccessibleName(launcher.BtnExit), QStringLiteral("Exit"));
        // A field is read out by its label, as replaced.
        QCOMPARE(AccessibleName(wizard.FramePassword1->EdtPassword),
                 QStringLiteral("Device password:"));
        QCOMPARE(AccessibleName(wizard.FramePassword1->BtnLogin), QStringLiteral("Sign in"));
        QCOMPARE(AccessibleName(wizard.FrameDevIPCfg1->IPEditMask->Edits[1]),
                 QStringLiteral("Subnet Mask: box 2"));
    }

    // A drop-down list carries its label: AT-SPI's labelled-by relation names the label, as
    // replaced from the INI, beside the chosen entry (which a desktop's combo box has for its
    // own name, so a screen reader says "Security Mode: WPA-PSK"). A picture that shows words
    // and steps says them: its title as its name, the steps as its description, both
    // replaceable from the page's INI section.
    void dropDownsAndPicturesSayWhatTheyAre()
    {
        disc.Load("[TFrameWlProfSecurity]\nLbSecurity=Protection:\n"
                  "[TFrameTutorial2]\nImgTutorial2_Name=Rear panel\n");
        TFormMain wizard;
        int lists = 0;
        for (QComboBox *list : wizard.findChildren<QComboBox *>()) {
            const auto *label = qobject_cast<QLabel *>([&]() -> QObject * {
                for (QLabel *l : list->parentWidget()->findChildren<QLabel *>())
                    if (l->buddy() == list)
                        return l;
                return nullptr;
            }());
            QVERIFY2(label, qPrintable(list->objectName()));
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
            // The label beside it first; the box around the rows may follow.
            const auto labels = a->relations(QAccessible::Label);
            QVERIFY(!labels.isEmpty());
            QCOMPARE(labels[0].first->object(), label);
            QVERIFY(!label->text().isEmpty());
            QCOMPARE(a->text(QAccessible::Value), list->currentText());
            ++lists;
        }
        QVERIFY(lists >= 5);
        const auto labelOf = [](QComboBox *list) {
            return QAccessible::queryAccessibleInterface(list)
                ->relations(QAccessible::Label)
                .value(0)
                .first->text(QAccessible::Name);
        };
        QCOMPARE(labelOf(wizard.findChild<QComboBox *>(u"CmbSecurity"_s)),
                 QStringLiteral("Protection:"));

        const auto said = [](QWidget *picture, QAccessible::Text t) {
            return QAccessible::queryAccessibleInterface(picture)->text(t);
        };
        QWidget *cabling = wizard.findChild<QWidget *>(u"ImgTutorial"_s);
        QWidget *rear = wizard.findChild<QWidget *>(u"ImgTutorial2"_s);
        QCOMPARE(said(cabling, QAccessible::Name), u"Connect the access point to your PC"_s);
        QCOMPARE(said(cabling, QAccessible::Description),
                 u"1. Ethernet cable: from the PC's network port to the LAN port of the access "
                 "point. 2. Power: the power adapter into POWER and into a wall outlet."_s);
        QCOMPARE(said(rear, QAccessible::Name), u"Rear panel"_s);
        QVERIFY(said(rear, QAccessible::Description)
                    .endsWith(u"3. Check: wait until the Power and LAN lights are on, then click "
                              "Next."_s));
    }

    void tabOrderOfTheDevicePages()
    {
        disc.Load("");
        TFormMain wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        struct {
            TFrameBase *page;
            QWidget *first;
            QStringList order;
        } const cases[] = {
            {wizard.FrameDevList1,
             wizard.FrameDevList1->LvDevList,
             {u"LvDevList"_s, u"BtnRefresh"_s, u"BtnCfg"_s, u"BtnBack"_s, u"BtnExit"_s}},
            {wizard.FramePassword1,
             wizard.FramePassword1->EdtPassword,
             {u"EdtPassword"_s, u"BtnLogin"_s, u"BtnBack"_s, u"BtnExit"_s}},
            {wizard.FrameSetupMethod1,
             wizard.FrameSetupMethod1->RBtnSetIPDHCP,
             // Tab reaches the option group at its chosen option; arrows move within it.
             {u"RBtnSetIPDHCP"_s, u"BtnNext"_s, u"BtnBack"_s, u"BtnExit"_s}},
            {wizard.FrameDevIPCfg1,
             wizard.FrameDevIPCfg1->IPEditGateway->Edits[0],
             {u"IPEditGateway"_s, u"IPEditGateway"_s, u"IPEditGateway"_s, u"IPEditGateway"_s,
              u"IPEditIP"_s, u"IPEditIP"_s, u"IPEditIP"_s, u"IPEditIP"_s, u"IPEditMask"_s,
              u"IPEditMask"_s, u"IPEditMask"_s, u"IPEditMask"_s, u"BtnNext"_s, u"BtnBack"_s,
              u"BtnExit"_s}},
        };
        for (const auto &c : cases) {
            QVERIFY(wizard.ShowPage(c.page, DIR_BACK, 0));
            // Each page's enabled buttons; Configure waits for a device to be chosen.
            for (auto *b : c.page->findChildren<TTrifaceBtn *>())
                b->setEnabled(true);
            QCOMPARE(TabOrder(c.page, c.first, int(c.order.size())), c.order);
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
