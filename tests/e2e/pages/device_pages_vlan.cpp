// The device pages of the real wizard window, with the real engine, against real access-point
// simulators (qrx-apsim) over real UDP on the virtual LAN: scripts/vlan --lans 2 runs this
// program in the wizard's namespace (adapters qrx0 10.77.0.1 and qrx1 10.77.1.1), simulators
// run in the LANs through scripts/vlan-run. Page times are shortened tenfold; every wait is on
// an event or a condition, never a fixed time.

#include "tests/e2e/LanProcess.h"
#include "tests/protocol/EngineProbes.h"
#include "tests/ui/WizardTestKit.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/utility.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/CIPHelp.h"
#include "protocol/UFormUDP.h"
#include "wizard/FormHelpers.h"
#include "wizard/UFormProgress.h"
#include "wizard/pages/UFrameDevIPCfg.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameIPEditRect.h"
#include "wizard/pages/UFramePassword.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameTutorial2.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace wiztest;
using namespace Qt::StringLiterals;

namespace {

const QString MacA = QStringLiteral("00:AA:BB:CC:DD:01");
const QString MacB = QStringLiteral("00:AA:BB:CC:DD:02");

// Counts the wait windows that were shown.
class WaitWindowCounter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TFormProgress *>(watched))
            ++shown;
        return false;
    }
    int shown = 0;
};

} // namespace

class DevicePagesTest : public QObject, public WizardFixture {
    Q_OBJECT

    std::unique_ptr<TFormUDP> engine;
    bool noAdapters = false; // the engine finds no adapter
    std::unique_ptr<TFormMain> wizard;
    std::vector<std::unique_ptr<LanProcess>> simulators;
    std::unique_ptr<LanProcess> rulesSimulator; // one device for the whole rules table
    QStringList log;
    QList<qint64> logTimes; // when each line of log was written
    // Each request the engine sent with a wait, and how long it waited ("GetConfig 200").
    QStringList waited;
    QElapsedTimer clock;
    WaitWindowCounter waits;

    // A simulator in LAN lan with its options; fails the test when it does not come up.
    LanProcess *Simulator(int lan, const QStringList &args)
    {
        simulators.push_back(std::make_unique<LanProcess>(
            lan, QStringLiteral(QRX_APSIM), QStringList {QStringLiteral("--verbose")} + args));
        return simulators.back()->WaitReady() ? simulators.back().get() : nullptr;
    }
    static QStringList Device(const QString &mac, const QString &name, const QStringList &more = {})
    {
        return QStringList {QStringLiteral("--mac"),      mac,
                            QStringLiteral("--name"),     name,
                            QStringLiteral("--password"), QStringLiteral("vobek")}
        + more;
    }
    // How many requests of a kind the simulator took, answered or dropped on purpose
    // ("set-ip", "login", "getconfig").
    static int Heard(const LanProcess *sim, const QString &request)
    {
        const QRegularExpression line(QStringLiteral("bytes: (dropped )?%1[: ]").arg(request));
        return int(QString::fromStdString(sim->err).count(line));
    }
    int Logged(const QString &line) const { return int(log.count(line)); }
    // How long the engine waited for each request of the kind ("IPSetting"), in order.
    QList<int> Waited(const QString &request) const
    {
        QList<int> times;
        for (const QString &entry : waited) {
            if (entry.section(u' ', 0, 0) == request)
                times << entry.section(u' ', 1).toInt();
        }
        return times;
    }

    QString Current() const { return CurrentPage(*wizard); }
    // Keys go to the focus widget of the active window; a wait window or message box that was
    // shown may have taken the activation.
    void Activate()
    {
        wizard->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    }
    TFrameDevList *DevList() const { return wizard->FrameDevList1; }
    // The page entered anew by Next (from the login page's place in the wizard).
    void EnterForward(TFrameBase *page)
    {
        QVERIFY(wizard->ShowPage(wizard->FramePassword1, DIR_BACK, 0));
        QVERIFY(wizard->ShowPage(page, DIR_FORWARD, 0));
    }

    // The device search page entered by Next from the second tutorial page, search finished.
    void SearchFromTutorial()
    {
        wizard->ShowPage(wizard->FrameTutorial21, DIR_FORWARD, 0);
        QVERIFY(wizard->ShowPage(DevList(), DIR_FORWARD, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
    }
    int RowOf(const QString &mac) const
    {
        for (int i = 0; i < DevList()->LvDevList->RowCount(); ++i) {
            if (DevList()->LvDevList->Row(i)->text(1) == mac)
                return i;
        }
        return -1;
    }
    // Searches, picks the device, Configure, then Login with the password.
    void LogIn(const QString &mac, const QString &password)
    {
        SearchFromTutorial();
        const int row = RowOf(mac);
        QVERIFY2(row >= 0, qPrintable(mac));
        DevList()->LvDevList->setCurrentItem(DevList()->LvDevList->Row(row));
        ClickButton(DevList()->BtnCfg);
        QTRY_COMPARE(Current(), QStringLiteral("FramePassword1"));
        wizard->FramePassword1->EdtPassword->setText(password);
        ClickButton(wizard->FramePassword1->BtnLogin); // returns when the wait window closed
    }
    void LogInTo(const QString &mac, const QString &page)
    {
        LogIn(mac, QStringLiteral("vobek"));
        QTRY_COMPARE(Current(), page);
    }
    // Logged in to the device, the static option chosen by a click, and Next: the IP page.
    void ToIpPage(const QString &mac)
    {
        LogInTo(mac, QStringLiteral("FrameSetupMethod1"));
        ClickIndicator(wizard->FrameSetupMethod1->RBtnSetIP);
        ClickButton(wizard->FrameSetupMethod1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIntValue("QRX_VLAN_LANS") >= 2,
                 "run under scripts/vlan --lans 2");
        InstallFakes();
        disc.Load("[Product]\nMsgTitle=Setup\n");
        SetPageTimeScale(0.1);
        TFormProgress::SetTimerIntervalOverride(20);
        clock.start();
        SetDebugObserver([this](const QByteArray &text) {
            log << QString::fromUtf8(text);
            logTimes << clock.elapsed();
            // The engine starts its wait once the request is out; read it on the next turn.
            // A logout is never waited for here, and its wait would be the next request's.
            static const QRegularExpression send(QStringLiteral("^TFormUDP::Send(\\w+)\\(\\)$"));
            const QRegularExpressionMatch m = send.match(QString::fromUtf8(text));
            if (m.hasMatch() && m.captured(1) != QLatin1String("Logout")) {
                QMetaObject::invokeMethod(
                    this,
                    [this, request = m.captured(1)] {
                        if (engine)
                            waited
                                << request + u' ' + QString::number(engine->TimerWait->interval());
                    },
                    Qt::QueuedConnection);
            }
        });
        qApp->installEventFilter(&waits);
        wizard = std::make_unique<TFormMain>();
        SetMainWindow(wizard.get());
        // The system's adapters, unless a case takes them away.
        engine = std::make_unique<TFormUDP>(engineprobes::TestEnv(GlobalVar, wizard.get(), [this] {
            return noAdapters ? std::vector<AdapterInfo> {} : CIPHelp::SystemAdapters();
        }));
        FormUDP = engine.get();
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        DrainPosted();
    }
    void init()
    {
        ResetFakes();
        GlobalVar.NonWorking = false;
        GlobalVar.password = QStringLiteral("vobek");
        waits.shown = 0;
        log.clear();
        logTimes.clear();
        waited.clear();
    }
    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            for (const auto &s : simulators)
                qWarning("--- simulator:\n%s", s->err.c_str());
            qWarning("--- log:\n%s", qPrintable(log.join(u'\n')));
        }
        noAdapters = false;
        engine->CloseAdapters();
        simulators.clear();
        DrainPosted();
    }
    void cleanupTestCase()
    {
        SetMainWindow(nullptr);
        wizard.reset();
        FormUDP = nullptr;
        engine.reset();
        qApp->removeEventFilter(&waits);
        SetDebugObserver({});
        SetPageTimeScale(1);
        TFormProgress::SetTimerIntervalOverride(0);
        RemoveFakes();
    }

    // ---- Device search page

    void searchListsDevicesInAnswerOrder()
    {
        // The second device answers later, by broadcast, and once more: one row all the same.
        QVERIFY(Simulator(0, Device(MacA, QStringLiteral("Büro-AP"))));
        QVERIFY(Simulator(1,
                          Device(MacB, QString(),
                                 {QStringLiteral("--reply-broadcast"), QStringLiteral("--delay"),
                                  QStringLiteral("discover:150"), QStringLiteral("--twice"),
                                  QStringLiteral("discover")})));
        wizard->ShowPage(wizard->FrameTutorial21, DIR_FORWARD, 0);
        QVERIFY(wizard->ShowPage(DevList(), DIR_FORWARD, 0));
        // While the search runs: the panel shows, Refresh and Configure wait.
        QVERIFY(DevList()->Searching());
        QVERIFY(DevList()->PlSearch->isVisible());
        QVERIFY(!DevList()->BtnRefresh->isEnabled());
        QVERIFY(!DevList()->BtnCfg->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
        QVERIFY(!DevList()->PlSearch->isVisible());
        QVERIFY(DevList()->BtnRefresh->isEnabled());
        TListView *list = DevList()->LvDevList;
        QCOMPARE(list->RowCount(), 2);
        QCOMPARE(list->Row(0)->text(0), QStringLiteral("Büro-AP")); // shown as it was sent
        QCOMPARE(list->Row(0)->text(1), MacA);
        QCOMPARE(list->Row(1)->text(0), QString()); // a device without a name
        QCOMPARE(list->Row(1)->text(1), MacB);
        QVERIFY(!DevList()->BtnCfg->isEnabled());
        // The engine collects answers 4 s; the page's own end of a search comes after 10 s.
        QCOMPARE(Waited(QStringLiteral("Discover")), QList<int> {PageTime(4000)});
        QCOMPARE(DevList()->TimerSearch->interval(), PageTime(10000));
        // A time-out once the search is over lists nobody twice.
        SendMessage(wizard.get(), UM_UDP_TIMEOUT, REQ_DISCOVER, 0);
        SendMessage(wizard.get(), UM_UDP_TIMEOUT, REQ_LOGIN, 0);
        QCOMPARE(list->RowCount(), 2);
        list->setCurrentItem(list->Row(1));
        QVERIFY(DevList()->BtnCfg->isEnabled());

        // Configure keeps the chosen device and starts from fresh configurations.
        GlobalVar.currentConfig.lan.lanIp = 0x01020304;
        GlobalVar.pendingConfig.wl.securityMode = 2;
        ClickButton(DevList()->BtnCfg);
        QTRY_COMPARE(Current(), QStringLiteral("FramePassword1"));
        QCOMPARE(MacToText(GlobalVar.selectedDevice.mac), MacB);
        QCOMPARE(GlobalVar.selectedDevice.localIp, 0x0A4D0101u); // heard on qrx1
        QCOMPARE(GlobalVar.currentConfig.lan.lanIp, 0u);
        QCOMPARE(GlobalVar.pendingConfig.wl.securityMode, 0);

        // Back from the login page keeps the list and does not search.
        const int searches = Logged(QStringLiteral("TFormUDP::SendDiscover()"));
        ClickButton(wizard->FramePassword1->BtnBack);
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevList1"));
        QVERIFY(!DevList()->Searching());
        QCOMPARE(Logged(QStringLiteral("TFormUDP::SendDiscover()")), searches);
        QCOMPARE(list->RowCount(), 2);

        // Refresh empties the list and disables Configure before the new search.
        list->setCurrentItem(list->Row(0));
        ClickButton(DevList()->BtnRefresh);
        QCOMPARE(list->RowCount(), 0);
        QVERIFY(!DevList()->BtnCfg->isEnabled());
        QVERIFY(DevList()->Searching());
        QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
        QCOMPARE(list->RowCount(), 2);
    }

    // A time-out from the engine ends a running search at once, with what was heard so far: the
    // search's own (the engine's wait for answers), and one for another request that arrives
    // while the search runs. The page's fallback is put far away: only the engine ends these.
    void timeOutEndsSearch_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("the search's own time-out") << true;
        QTest::newRow("another request's time-out") << false;
    }
    void timeOutEndsSearch()
    {
        QFETCH(bool, own);
        QVERIFY(Simulator(0, Device(MacA, QStringLiteral("AP"))));
        wizard->ShowPage(wizard->FrameTutorial21, DIR_FORWARD, 0);
        QVERIFY(wizard->ShowPage(DevList(), DIR_FORWARD, 0));
        QVERIFY(DevList()->Searching());
        DevList()->TimerSearch->setInterval(3600 * 1000); // restarts the running fallback
        if (own) {
            QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
        } else {
            engine->TimerWait->setInterval(3600 * 1000); // the engine waits on for answers
            QTRY_VERIFY_WITH_TIMEOUT(
                [this] {
                    std::vector<DeviceEntry> found;
                    engine->GetDeviceList(found);
                    return found.size() == 1;
                }(),
                15000);
            QVERIFY(DevList()->Searching());
            SendMessage(wizard.get(), UM_UDP_TIMEOUT, REQ_LOGIN, 0);
            QVERIFY(!DevList()->Searching()); // at once, not on a later turn
            engine->TimerWait->setInterval(1); // the engine's own end changes nothing now
            QTRY_VERIFY(!engine->TimerWait->isActive());
            DrainPosted();
        }
        QVERIFY(!DevList()->PlSearch->isVisible());
        QVERIFY(DevList()->BtnRefresh->isEnabled());
        QCOMPARE(DevList()->LvDevList->RowCount(), 1);
        QCOMPARE(DevList()->LvDevList->Row(0)->text(1), MacA);
    }

    // Refresh when no adapter can be opened: the engine's message, an empty list, no search,
    // Refresh still there to try again.
    void refreshWithoutAdapter()
    {
        QVERIFY(Simulator(0, Device(MacA, QStringLiteral("AP"))));
        SearchFromTutorial();
        QCOMPARE(DevList()->LvDevList->RowCount(), 1);
        DevList()->LvDevList->setCurrentItem(DevList()->LvDevList->Row(0));
        noAdapters = true;
        ClickButton(DevList()->BtnRefresh);
        QCOMPARE(dialogs.Texts(),
                 QStringList {QStringLiteral("Unable to initialize adapter interface.")});
        DrainPosted();
        QCOMPARE(DevList()->LvDevList->RowCount(), 0);
        QVERIFY(!DevList()->Searching());
        QVERIFY(!DevList()->PlSearch->isVisible());
        QVERIFY(DevList()->BtnRefresh->isEnabled());
        QVERIFY(!DevList()->BtnCfg->isEnabled());
        // With the adapters back, Refresh finds the device again.
        noAdapters = false;
        ClickButton(DevList()->BtnRefresh);
        QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
        QCOMPARE(DevList()->LvDevList->RowCount(), 1);
    }

    // Refreshed again and again while a device floods the adapter with junk and answers each
    // search: every search lists it once, and nothing breaks.
    void refreshUnderFlood()
    {
        QVERIFY(Simulator(0,
                          Device(MacA, QStringLiteral("AP"),
                                 {QStringLiteral("--flood-rate"), QStringLiteral("5000"),
                                  QStringLiteral("--twice"), QStringLiteral("discover")})));
        SearchFromTutorial();
        for (int round = 0; round < 3; ++round) {
            ClickButton(DevList()->BtnRefresh);
            QCOMPARE(DevList()->LvDevList->RowCount(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!DevList()->Searching(), 15000);
            QCOMPARE(DevList()->LvDevList->RowCount(), 1);
            QCOMPARE(DevList()->LvDevList->Row(0)->text(1), MacA);
        }
    }

    void searchWithNobodyAnswering_data()
    {
        QTest::addColumn<bool>("nonWorking");
        QTest::newRow("normal") << false;
        QTest::newRow("NonWorking") << true;
    }
    void searchWithNobodyAnswering()
    {
        QFETCH(bool, nonWorking);
        GlobalVar.NonWorking = nonWorking;
        GlobalVar.selectedDevice.mac = {1, 2, 3, 4, 5, 6};
        SearchFromTutorial();
        QCOMPARE(DevList()->LvDevList->RowCount(), 0);
        QCOMPARE(DevList()->BtnCfg->isEnabled(), nonWorking);
        // A time-out while no search runs changes nothing.
        SendMessage(wizard.get(), UM_UDP_TIMEOUT, REQ_LOGIN, 0);
        QCOMPARE(DevList()->BtnCfg->isEnabled(), nonWorking);
        if (nonWorking) {
            ClickButton(DevList()->BtnCfg);
            QTRY_COMPARE(Current(), QStringLiteral("FramePassword1"));
            QCOMPARE(GlobalVar.selectedDevice.mac, (MacAddr {1, 2, 3, 4, 5, 6}));
        }
    }

    // ---- Login page

    void login_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("nonWorking");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("configReads"); // configuration requests the device heard
        const QString many = QString(32, QChar(0x00E9)); // 32 characters, 64 key bytes
        QTest::newRow("right password") << QStringList() << "vobek" << false << true << 1;
        QTest::newRow("wrong password") << QStringList() << "vobek2" << false << false << 0;
        QTest::newRow("refused") << QStringList {u"--refuse-login"_s} << "vobek" << false << false
                                 << 0;
        QTest::newRow("config unanswered")
            << QStringList {u"--drop"_s, u"getconfig"_s} << "vobek" << false << false << 1;
        QTest::newRow("NonWorking goes on")
            << QStringList {u"--refuse-login"_s} << "vobek" << true << false << 0;
        QTest::newRow("empty password")
            << QStringList {u"--password"_s, u""_s} << "" << false << true << 1;
        QTest::newRow("32 multibyte characters")
            << QStringList {u"--password"_s, many} << many << false << true << 1;
    }
    void login()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, password);
        QFETCH(bool, nonWorking);
        QFETCH(bool, success);
        QFETCH(int, configReads);
        GlobalVar.NonWorking = nonWorking;
        LanProcess *sim = Simulator(0, Device(MacA, QStringLiteral("AP"), simulator));
        QVERIFY(sim);
        LogIn(MacA, password);
        QCOMPARE(GlobalVar.password, password);
        // The login and the configuration read are given 2 s each.
        QCOMPARE(Waited(QStringLiteral("Login")), QList<int> {PageTime(2000)});
        for (int ms : Waited(QStringLiteral("GetConfig")))
            QCOMPARE(ms, PageTime(2000));
        if (success) {
            QVERIFY(dialogs.shown.isEmpty());
            QTRY_COMPARE(Current(), QStringLiteral("FrameSetupMethod1"));
            // The page shows what the device reported.
            QCOMPARE(wizard->FrameSetupMethod1->LblIP->text(), QStringLiteral("192.168.1.254"));
            QCOMPARE(wizard->FrameSetupMethod1->LblMask->text(), QStringLiteral("255.255.255.0"));
            QCOMPARE(wizard->FrameSetupMethod1->LblGateway->text(), QStringLiteral("192.168.1.1"));
        } else {
            QCOMPARE(dialogs.Texts(), QStringList {MessageText(QStringLiteral("ER_LOGIN"))});
            QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Setup"));
            DrainPosted();
            QCOMPARE(Current(),
                     nonWorking ? QStringLiteral("FrameSetupMethod1")
                                : QStringLiteral("FramePassword1"));
            if (!nonWorking) // the field as the user left it
                QCOMPARE(wizard->FramePassword1->EdtPassword->text(), password);
            QCOMPARE(GlobalVar.currentConfig.lan.lanIp, 0u);
        }
        QCOMPARE(Heard(sim, QStringLiteral("getconfig")), configReads);
    }

    // The password edit takes 32 characters from the keyboard, and no more.
    void passwordTypedUpToItsLimit()
    {
        GlobalVar.password = QStringLiteral("vobek");
        QVERIFY(wizard->ShowPage(DevList(), DIR_BACK, 0));
        QVERIFY(wizard->ShowPage(wizard->FramePassword1, DIR_FORWARD, 0));
        Activate();
        QLineEdit *edit = wizard->FramePassword1->EdtPassword;
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, QString(40, QLatin1Char('p')));
        QCOMPARE(edit->text().size(), 32);
        QVERIFY(edit->text().endsWith(QString(27, QLatin1Char('p'))));
    }

    // ---- Setup method page: the switch to DHCP

    void dhcpSwitch_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<bool>("nonWorking");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("settings"); // IP setting requests the device heard
        QTest::addColumn<int>("logins");
        QTest::addColumn<int>("waitWindows"); // shown for the login, then for the switch
        QTest::newRow("switched") << QStringList() << false << true << 1 << 1 << 2;
        QTest::newRow("already DHCP")
            << QStringList {u"--ip-mode"_s, u"dhcp"_s} << false << true << 0 << 1 << 1;
        QTest::newRow("refused") << QStringList {u"--result-zero"_s, u"set-ip"_s} << false << false
                                 << 1 << 1 << 2;
        QTest::newRow("two silences")
            << QStringList {u"--drop"_s, u"set-ip"_s} << false << false << 2 << 2 << 2;
        QTest::newRow("one silence")
            << QStringList {u"--drop"_s, u"set-ip:once"_s} << false << true << 2 << 2 << 2;
        QTest::newRow("NonWorking goes on")
            << QStringList {u"--result-zero"_s, u"set-ip"_s} << true << false << 1 << 1 << 2;
        QTest::newRow("accepted, read-back silent")
            << QStringList {u"--drop"_s, u"getconfig:after=1"_s} << false << false << 1 << 1 << 2;
    }
    void dhcpSwitch()
    {
        QFETCH(QStringList, simulator);
        QFETCH(bool, nonWorking);
        QFETCH(bool, success);
        QFETCH(int, settings);
        QFETCH(int, logins);
        QFETCH(int, waitWindows);
        LanProcess *sim = Simulator(0, Device(MacA, QStringLiteral("AP"), simulator));
        QVERIFY(sim);
        LogInTo(MacA, QStringLiteral("FrameSetupMethod1"));
        TFrameSetupMethod *page = wizard->FrameSetupMethod1;
        QVERIFY(page->RBtnSetIPDHCP->isChecked());
        QCOMPARE(page->BtnNext->text(), QStringLiteral("Configure"));
        GlobalVar.NonWorking = nonWorking;
        log.clear();
        waited.clear();
        ClickButton(page->BtnNext);
        QCOMPARE(waits.shown, waitWindows);
        // The switch is given 35 s, a fresh login 5 s, the read-back 15 s.
        QTRY_COMPARE(Waited(QStringLiteral("IPSetting")), QList<int>(settings, PageTime(35000)));
        QCOMPARE(Waited(QStringLiteral("Login")), QList<int>(logins - 1, PageTime(5000)));
        for (int ms : Waited(QStringLiteral("GetConfig")))
            QCOMPARE(ms, PageTime(15000));
        if (success) {
            QVERIFY(dialogs.shown.isEmpty());
            QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
            QCOMPARE(GlobalVar.currentConfig.lan.ipMode, 1); // read back from the device
        } else {
            // A setting the device took says so; the others cannot say more than that it failed.
            const bool accepted = simulator.contains(QStringLiteral("getconfig:after=1"));
            QCOMPARE(dialogs.Texts(),
                     QStringList {MessageText(accepted ? QStringLiteral("ER_NoReadBack")
                                                       : QStringLiteral("ER_CONNECT"))});
            DrainPosted();
            QCOMPARE(Current(),
                     nonWorking ? QStringLiteral("FrameSetWlMethod1")
                                : QStringLiteral("FrameSetupMethod1"));
        }
        QTRY_COMPARE(Heard(sim, QStringLiteral("set-ip")), settings);
        QCOMPARE(Heard(sim, QStringLiteral("login")), logins);
        if (settings == 2) {
            // The second try follows a logout that waits for nothing and a fresh login.
            const QStringList steps = log.filter(QStringLiteral("TFormUDP::Send"));
            QCOMPARE(steps.mid(0, 4),
                     QStringList({u"TFormUDP::SendIPSetting()"_s, u"TFormUDP::SendLogout()"_s,
                                  u"TFormUDP::SendLogin()"_s, u"TFormUDP::SendIPSetting()"_s}));
        }
    }

    void setupMethodCaptionAndBack()
    {
        QVERIFY(Simulator(0, Device(MacA, QStringLiteral("AP"))));
        QVERIFY(Simulator(1, Device(MacB, QStringLiteral("AP 2"))));
        LogInTo(MacA, QStringLiteral("FrameSetupMethod1"));
        TFrameSetupMethod *page = wizard->FrameSetupMethod1;
        ClickIndicator(page->RBtnSetIP);
        QCOMPARE(page->BtnNext->text(), QStringLiteral("Next"));
        QCOMPARE(page->BtnNext->accessibleName(), QStringLiteral("Next"));
        ClickIndicator(page->RBtnSetIPDHCP);
        QCOMPARE(page->BtnNext->text(), QStringLiteral("Configure"));
        // Back gives up the login at once and returns to the list without searching.
        QVERIFY(engine->IsLoggedIn());
        ClickButton(page->BtnBack);
        QVERIFY(!engine->IsLoggedIn());
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevList1"));
        QVERIFY(!DevList()->Searching());

        // The other device of the kept list takes the next login.
        DevList()->LvDevList->setCurrentItem(DevList()->LvDevList->Row(RowOf(MacB)));
        ClickButton(DevList()->BtnCfg);
        QTRY_COMPARE(Current(), QStringLiteral("FramePassword1"));
        ClickButton(wizard->FramePassword1->BtnLogin);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.Texts().join(u'|')));
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetupMethod1"));
        QCOMPARE(engine->DeviceMac(), GlobalVar.selectedDevice.mac);
        QCOMPARE(MacToText(GlobalVar.selectedDevice.mac), MacB);
    }

    // A gateway of 0.0.0.0 or 255.255.255.255 is shown as none, on the setup method page and
    // in the IP settings page's gateway control.
    void gatewayShownBlank_data()
    {
        QTest::addColumn<uint>("gateway");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0.0.0.0") << 0u << "";
        QTest::newRow("255.255.255.255") << 0xFFFFFFFFu << "";
        QTest::newRow("192.168.1.1") << 0xC0A80101u << "192.168.1.1";
    }
    void gatewayShownBlank()
    {
        QFETCH(uint, gateway);
        QFETCH(QString, shown);
        for (LanConfig *lan : {&GlobalVar.currentConfig.lan, &GlobalVar.pendingConfig.lan}) {
            lan->ipMode = 0;
            lan->lanIp = 0xC0A801FE;
            lan->lanNetmask = 0xFFFFFF00;
            lan->lanGateway = gateway;
        }
        EnterForward(wizard->FrameSetupMethod1);
        QCOMPARE(wizard->FrameSetupMethod1->LblIP->text(), QStringLiteral("192.168.1.254"));
        QCOMPARE(wizard->FrameSetupMethod1->LblGateway->text(), shown);
        QVERIFY(wizard->ShowPage(wizard->FrameDevIPCfg1, DIR_FORWARD, 0));
        QCOMPARE(wizard->FrameDevIPCfg1->IPEditIP->GetAddress(), QStringLiteral("192.168.1.254"));
        QCOMPARE(wizard->FrameDevIPCfg1->IPEditGateway->GetAddress(), shown);
    }

    // The web interface option, made visible as the INI can: Next opens the device's own
    // pages in the browser and the page stays, with nothing sent.
    void webUiOption()
    {
        GlobalVar.currentConfig.lan.lanIp = 0xC0A801FE;
        TFrameSetupMethod *page = wizard->FrameSetupMethod1;
        EnterForward(page);
        page->RBtnWebUI->setVisible(true);
        ClickIndicator(page->RBtnWebUI);
        QVERIFY(page->RBtnWebUI->isChecked());
        ClickButton(page->BtnNext);
        DrainPosted();
        page->RBtnWebUI->setVisible(false);
        QCOMPARE(shell.executed, QStringList {QStringLiteral("open http://192.168.1.254/")});
        QCOMPARE(Current(), QStringLiteral("FrameSetupMethod1"));
        QCOMPARE(waits.shown, 0);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!log.contains(QStringLiteral("TFormUDP::SendIPSetting()")));
    }

    // The address controls are enabled exactly while the static option is chosen (the
    // options are hidden unless the INI shows them), by mouse and by arrow key.
    void addressBoxesFollowTheOption()
    {
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        EnterForward(page);
        const QList<TFrameIPEditRect *> boxes {page->IPEditIP, page->IPEditMask,
                                               page->IPEditGateway, page->IPEditDNS1,
                                               page->IPEditDNS2};
        const auto enabled = [&](bool on) {
            for (TFrameIPEditRect *box : boxes) {
                if (box->isEnabled() != on || box->Edits[0]->isEnabled() != on)
                    return false;
            }
            return true;
        };
        QVERIFY(page->RBtnStatic->isChecked());
        QVERIFY(enabled(true));
        page->RBtnDHCP->setVisible(true);
        page->RBtnStatic->setVisible(true);
        ClickIndicator(page->RBtnDHCP);
        QVERIFY(page->RBtnDHCP->isChecked());
        QVERIFY(enabled(false));
        ClickIndicator(page->RBtnStatic);
        QVERIFY(enabled(true));
        Activate();
        page->RBtnStatic->setFocus();
        QTest::keyClick(page->RBtnStatic, Qt::Key_Left); // the two stand side by side
        QVERIFY(page->RBtnDHCP->isChecked());
        QVERIFY(enabled(false));
        QTest::keyClick(page->RBtnDHCP, Qt::Key_Right);
        QVERIFY(page->RBtnStatic->isChecked());
        QVERIFY(enabled(true));
        page->RBtnDHCP->setVisible(false);
        page->RBtnStatic->setVisible(false);
        // A forward entry chooses the static option again.
        page->RBtnDHCP->setChecked(true);
        EnterForward(page);
        QVERIFY(page->RBtnStatic->isChecked());
        QVERIFY(enabled(true));
    }

    // ---- IP settings page

    void ipRules_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("message");
        QTest::newRow("loopback") << "127.0.0.2"
                                  << "255.0.0.0"
                                  << ""
                                  << "ErIPAddr";
        QTest::newRow("zero") << "0.0.0.0"
                              << "255.0.0.0"
                              << ""
                              << "ErIPAddr";
        QTest::newRow("multicast") << "224.0.0.1"
                                   << "255.255.255.0"
                                   << ""
                                   << "ErIPAddr";
        QTest::newRow("reserved") << "240.1.1.1"
                                  << "255.255.255.0"
                                  << ""
                                  << "ErIPAddr";
        QTest::newRow("box empty") << "192.168.1"
                                   << "255.255.255.0"
                                   << ""
                                   << "ErIPAddr";
        QTest::newRow("network") << "192.168.1.0"
                                 << "255.255.255.0"
                                 << ""
                                 << "ErIPAddr";
        QTest::newRow("mask holes") << "192.168.1.20"
                                    << "255.0.255.0"
                                    << ""
                                    << "ErSubnetMask";
        QTest::newRow("mask zero") << "192.168.1.20"
                                   << "0.0.0.0"
                                   << ""
                                   << "ErSubnetMask";
        QTest::newRow("mask all") << "192.168.1.20"
                                  << "255.255.255.255"
                                  << ""
                                  << "ErSubnetMask";
        QTest::newRow("this computer") << "10.77.0.1"
                                       << "255.255.255.0"
                                       << ""
                                       << "ErIPSameAsLocahost";
        QTest::newRow("gateway elsewhere") << "192.168.1.20"
                                           << "255.255.255.0"
                                           << "192.168.2.1"
                                           << "ErDefaultGateway";
        QTest::newRow("gateway network") << "192.168.1.20"
                                         << "255.255.255.0"
                                         << "192.168.1.0"
                                         << "ErDefaultGateway";
        QTest::newRow("gateway broadcast") << "192.168.1.20"
                                           << "255.255.255.0"
                                           << "192.168.1.255"
                                           << "ErDefaultGateway";
        QTest::newRow("gateway half") << "192.168.1.20"
                                      << "255.255.255.0"
                                      << "192.168.1"
                                      << "ErDefaultGateway";
    }
    void ipRules()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QString, message);
        if (!rulesSimulator) {
            // One login for the whole table; the page stays on every refused entry.
            rulesSimulator = std::make_unique<LanProcess>(0, QStringLiteral(QRX_APSIM),
                                                          QStringList {QStringLiteral("--verbose")}
                                                              + Device(MacA, QStringLiteral("AP")));
            QVERIFY(rulesSimulator->WaitReady());
            ToIpPage(MacA);
            waits.shown = 0;
        }
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        page->IPEditIP->SetAddress(ip);
        page->IPEditMask->SetAddress(mask);
        page->IPEditGateway->SetAddress(gateway);
        GlobalVar.pendingConfig.lan.ipMode = 1; // as a device on DHCP left it
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts(), QStringList {MessageText(message)});
        QCOMPARE(GlobalVar.pendingConfig.lan.ipMode, 0); // chosen before the rules ran
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
        QCOMPARE(waits.shown, 0);
        QCOMPARE(Heard(rulesSimulator.get(), QStringLiteral("set-ip")), 0);
    }

    void ipPageSetsStaticAddress()
    {
        rulesSimulator.reset();
        LanProcess *sim = Simulator(0,
                                    Device(MacA, QStringLiteral("AP"),
                                           {QStringLiteral("--ip-mode"), QStringLiteral("dhcp")}));
        QVERIFY(sim);
        ToIpPage(MacA);
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        // Entered by Next: the device's values, an empty gateway for 0.
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("192.168.1.254"));

        // Typed as a person types: the mask fills itself by the address class when entered.
        page->IPEditIP->SetAddress(QString());
        page->IPEditMask->SetAddress(QString());
        page->IPEditGateway->SetAddress(QString());
        Activate();
        page->IPEditIP->Edits[0]->setFocus();
        for (const QChar c : QStringLiteral("10.77.0.255")) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, c.toLatin1());
        }
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("10.77.0.255"));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(page->IPEditMask->GetAddress(), QStringLiteral("255.0.0.0"));
        page->IPEditMask->SetAddress(QStringLiteral("255.255.255.0"));
        page->IPEditGateway->SetAddress(QStringLiteral("10.77.0.1"));
        waited.clear();
        ClickButton(page->BtnNext);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.Texts().join(u'|')));
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("10.77.0.254")); // not .255
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        // The setting is given 32 s, the read-back 15 s.
        QCOMPARE(Waited(QStringLiteral("IPSetting")), QList<int> {PageTime(32000)});
        QCOMPARE(Waited(QStringLiteral("GetConfig")), QList<int> {PageTime(15000)});
        // Read back from the device.
        const LanConfig &lan = GlobalVar.currentConfig.lan;
        QCOMPARE(lan.ipMode, 0);
        QCOMPARE(lan.lanIp, 0x0A4D00FEu);
        QCOMPARE(lan.lanNetmask, 0xFFFFFF00u);
        QCOMPARE(lan.lanGateway, 0x0A4D0001u);
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 1);
    }

    // The device accepts the address but its configuration read stays silent: the message says
    // the device took it. With NonWorking the wizard goes on; Back returns to the entries as
    // typed.
    void ipPageReadBackSilent()
    {
        LanProcess *sim
            = Simulator(0,
                        Device(MacA, QStringLiteral("AP"),
                               {QStringLiteral("--drop"), QStringLiteral("getconfig:after=1")}));
        QVERIFY(sim);
        ToIpPage(MacA);
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        page->IPEditIP->SetAddress(QStringLiteral("10.77.0.60"));
        page->IPEditMask->SetAddress(QStringLiteral("255.255.255.0"));
        page->IPEditGateway->SetAddress(QStringLiteral("10.77.0.1"));
        GlobalVar.NonWorking = true;
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts(),
                 QStringList {u"The device accepted the new settings but did not answer when "
                              "they were read back. Wait a moment for it to restart, then press "
                              "Next to check again."_s});
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 1);
        QTRY_COMPARE(Heard(sim, QStringLiteral("getconfig")), 2);
        ClickButton(wizard->FrameSetWlMethod1->BtnBack);
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
        QCOMPARE(page->IPEditIP->GetAddress(), QStringLiteral("10.77.0.60"));
        QCOMPARE(page->IPEditMask->GetAddress(), QStringLiteral("255.255.255.0"));
        QCOMPARE(page->IPEditGateway->GetAddress(), QStringLiteral("10.77.0.1"));
    }

    // Accepted, then silent once on the read-back: the page stays with its own message, and
    // Next checks again (a fresh login and a read) without sending the setting twice. Changed
    // entries are a new setting and are sent.
    void ipPageAcceptedThenChecked()
    {
        LanProcess *sim = Simulator(
            0,
            Device(MacA, QStringLiteral("AP"),
                   {QStringLiteral("--drop"), QStringLiteral("getconfig:after=1:once")}));
        QVERIFY(sim);
        ToIpPage(MacA);
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        page->IPEditIP->SetAddress(QStringLiteral("10.77.0.61"));
        page->IPEditMask->SetAddress(QStringLiteral("255.255.255.0"));
        page->IPEditGateway->SetAddress(QStringLiteral("10.77.0.1"));
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts(), QStringList {MessageText(QStringLiteral("ER_NoReadBack"))});
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 1);
        const int logins = Heard(sim, QStringLiteral("login"));

        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.shown.size(), 1);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 1);
        QCOMPARE(Heard(sim, QStringLiteral("login")), logins + 1);
        QCOMPARE(GlobalVar.currentConfig.lan.lanIp, 0x0A4D003Du);

        // Back, another address: sent.
        ClickButton(wizard->FrameSetWlMethod1->BtnBack);
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
        page->IPEditIP->SetAddress(QStringLiteral("10.77.0.62"));
        ClickButton(page->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 2);
        QCOMPARE(GlobalVar.currentConfig.lan.lanIp, 0x0A4D003Eu);
    }

    // Accepted, silent on the read-back, and then the device lost it (reset to its factory
    // values meanwhile): the check reads the old address and the setting is sent again, so the
    // wizard never goes on with an address the device does not have.
    void ipPageCheckFindsTheSettingGone()
    {
        LanProcess *sim = Simulator(
            0,
            Device(MacA, QStringLiteral("AP"),
                   {QStringLiteral("--drop"), QStringLiteral("getconfig:after=1:once")}));
        QVERIFY(sim);
        ToIpPage(MacA);
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        page->IPEditIP->SetAddress(QStringLiteral("10.77.0.63"));
        page->IPEditMask->SetAddress(QStringLiteral("255.255.255.0"));
        page->IPEditGateway->SetAddress(QStringLiteral("10.77.0.1"));
        ClickButton(page->BtnNext);
        QCOMPARE(dialogs.Texts(), QStringList {MessageText(QStringLiteral("ER_NoReadBack"))});
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));

        // The same device, back at its factory address.
        simulators.clear();
        LanProcess *reset = Simulator(0, Device(MacA, QStringLiteral("AP")));
        QVERIFY(reset);
        ClickButton(page->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(Heard(reset, QStringLiteral("set-ip")), 1);
        QCOMPARE(GlobalVar.currentConfig.lan.lanIp, 0x0A4D003Fu);
    }

    void ipPageMaskByClass_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::newRow("A") << "10.1.2.3"
                           << "255.0.0.0";
        QTest::newRow("B") << "172.16.0.5"
                           << "255.255.0.0";
        QTest::newRow("C") << "223.0.0.1"
                           << "255.255.255.0";
    }
    void ipPageMaskByClass()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        TFrameDevIPCfg *page = wizard->FrameDevIPCfg1;
        QVERIFY(wizard->ShowPage(page, DIR_BACK, 0));
        page->IPEditIP->SetAddress(ip);
        page->IPEditMask->SetAddress(QString());
        Activate();
        page->IPEditIP->Edits[3]->setFocus();
        QTest::keyClick(page->IPEditIP->Edits[3], Qt::Key_Tab);
        QTRY_COMPARE(page->IPEditMask->GetAddress(), mask);
        // A mask that holds anything is left alone.
        page->IPEditMask->SetAddress(QStringLiteral("255.255.255.252"));
        page->IPEditIP->Edits[0]->setFocus();
        QTest::keyClick(page->IPEditIP->Edits[0], Qt::Key_Tab, Qt::ShiftModifier);
        page->IPEditMask->Edits[0]->setFocus();
        QCOMPARE(page->IPEditMask->GetAddress(), QStringLiteral("255.255.255.252"));
    }

    void ipPageUnchangedSendsNothing()
    {
        LanProcess *sim = Simulator(0, Device(MacA, QStringLiteral("AP")));
        QVERIFY(sim);
        LogInTo(MacA, QStringLiteral("FrameSetupMethod1"));
        ClickIndicator(wizard->FrameSetupMethod1->RBtnSetIP);
        waits.shown = 0;
        ClickButton(wizard->FrameSetupMethod1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevIPCfg1"));
        // The device's own values, the hidden DNS controls empty: nothing to send.
        ClickButton(wizard->FrameDevIPCfg1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(waits.shown, 0);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(Heard(sim, QStringLiteral("set-ip")), 0);
    }

    // ---- Confirmation page: the wireless setting

    void wirelessSend_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<bool>("loseLogin"); // the device ends the login before Next
        QTest::addColumn<bool>("nonWorking");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("settings"); // wireless setting requests the device took
        QTest::addColumn<int>("logins");
        QTest::newRow("accepted") << QStringList() << false << false << true << 1 << 1;
        QTest::newRow("refused") << QStringList {u"--result-zero"_s, u"set-wireless"_s} << false
                                 << false << false << 1 << 1;
        QTest::newRow("two silences")
            << QStringList {u"--drop"_s, u"set-wireless"_s} << false << false << false << 2 << 2;
        QTest::newRow("login lost before Next")
            << QStringList {u"--connect-timeout-after"_s, u"1500"_s} << true << false << true << 1
            << 2;
        QTest::newRow("NonWorking goes on") << QStringList {u"--result-zero"_s, u"set-wireless"_s}
                                            << false << true << false << 1 << 1;
        QTest::newRow("accepted, read-back silent")
            << QStringList {u"--drop"_s, u"getconfig:after=1"_s} << false << false << false << 1
            << 1;
        QTest::newRow("login lost before Next, then silence")
            << QStringList {u"--connect-timeout-after"_s, u"1500"_s, u"--drop"_s, u"set-wireless"_s}
            << true << false << false << 1 << 2;
    }
    void wirelessSend()
    {
        QFETCH(QStringList, simulator);
        QFETCH(bool, loseLogin);
        QFETCH(bool, nonWorking);
        QFETCH(bool, success);
        QFETCH(int, settings);
        QFETCH(int, logins);
        LanProcess *sim = Simulator(
            0,
            Device(MacA, QStringLiteral("AP"),
                   QStringList {QStringLiteral("--ip-mode"), QStringLiteral("dhcp")} + simulator));
        QVERIFY(sim);
        LogInTo(MacA, QStringLiteral("FrameSetupMethod1"));
        // Already on DHCP: nothing is sent, the wireless method page follows.
        ClickButton(wizard->FrameSetupMethod1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        ClickButton(wizard->FrameSetWlMethod1->BtnNext); // Manual
        QTRY_COMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        TFrameWlProfile *profile = wizard->FrameWlProfile1;
        const QString ssid = QStringLiteral("Büro-Netz");
        WalkProfileToConfirm(profile, 2, ssid, QStringLiteral("correct horse")); // WPA-PSK
        if (loseLogin)
            QTRY_VERIFY_WITH_TIMEOUT(!engine->IsLoggedIn(), 15000);
        GlobalVar.NonWorking = nonWorking;
        // The send's long time-outs, shortened further: a silence lasts 3.6 s here.
        SetPageTimeScale(0.04);
        const int settle = PageTime(3000);
        // The setting is given 90 s, a fresh login 5 s, the read-back 15 s.
        const int setting = PageTime(90000), relogin = PageTime(5000), readBack = PageTime(15000);
        log.clear();
        logTimes.clear();
        waited.clear();
        ClickButton(profile->FrameWlProfConfirm1->BtnNext);
        SetPageTimeScale(0.1);
        QTRY_COMPARE(Waited(QStringLiteral("WlSetting")), QList<int>(settings, setting));
        QCOMPARE(Waited(QStringLiteral("Login")), QList<int>(logins - 1, relogin));
        for (int ms : Waited(QStringLiteral("GetConfig")))
            QCOMPARE(ms, readBack);
        if (success) {
            QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.Texts().join(u'|')));
            QTRY_COMPARE(Current(), QStringLiteral("FrameSuccess1"));
            // Read back from the device: the name as typed, bytes and all.
            QCOMPARE(
                WireText(GlobalVar.currentConfig.wl.ssid, sizeof GlobalVar.currentConfig.wl.ssid),
                ssid);
            QCOMPARE(GlobalVar.currentConfig.wl.securityMode, 2);
            // The key is not reported back; the device took the one the page sent.
            QCOMPARE(WireText(GlobalVar.pendingConfig.wl.wpaPsk,
                              sizeof GlobalVar.pendingConfig.wl.wpaPsk),
                     QStringLiteral("correct horse"));
            QVERIFY(QString::fromStdString(sim->err).contains(
                QStringLiteral("set-wireless: result 1")));
            // The device was given its time to apply the setting before it was read.
            const qsizetype sent = log.lastIndexOf(QStringLiteral("TFormUDP::SendWlSetting()"));
            const qsizetype read = log.lastIndexOf(QStringLiteral("TFormUDP::SendGetConfig()"));
            QVERIFY(sent >= 0 && read > sent);
            QVERIFY(logTimes[read] - logTimes[sent] >= settle);
        } else {
            const bool accepted = simulator.contains(QStringLiteral("getconfig:after=1"));
            QCOMPARE(dialogs.Texts(),
                     QStringList {MessageText(accepted ? QStringLiteral("ER_NoReadBack")
                                                       : QStringLiteral("ER_CONNECT"))});
            DrainPosted();
            QCOMPARE(Current(),
                     nonWorking ? QStringLiteral("FrameSuccess1")
                                : QStringLiteral("FrameWlProfile1"));
        }
        QTRY_COMPARE(Heard(sim, QStringLiteral("set-wireless")), settings);
        QCOMPARE(Heard(sim, QStringLiteral("login")), logins);
        const QStringList steps = log.filter(QStringLiteral("TFormUDP::Send"));
        if (settings == 2) {
            QCOMPARE(steps.mid(0, 4),
                     QStringList({u"TFormUDP::SendWlSetting()"_s, u"TFormUDP::SendLogout()"_s,
                                  u"TFormUDP::SendLogin()"_s, u"TFormUDP::SendWlSetting()"_s}));
        }
        if (loseLogin) {
            // The lost login is renewed first, and that spends the one fresh login.
            QCOMPARE(steps.mid(0, 2),
                     QStringList({u"TFormUDP::SendLogin()"_s, u"TFormUDP::SendWlSetting()"_s}));
            QVERIFY(!steps.contains(QStringLiteral("TFormUDP::SendLogout()")));
        }
    }
};

QTEST_MAIN(DevicePagesTest)
#include "device_pages_vlan.moc"
