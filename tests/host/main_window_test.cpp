// The operator window driven through its real widgets (offscreen platform) with a real HTTP
// server behind it. The error box and the browser are replaced by recorders.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "common/ini_file.h"
#include "host/host_controller.h"
#include "host/main_window.h"
#include "http/server.h"

using namespace varonte;
using namespace varonte::host;

// QtTest runs each private slot as a test function in declaration order, calling init before and
// cleanup after every one.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showsControlsInTabOrderWithDefaults();
  void showsTheValuesOfConfigIni();
  void startWritesConfigThenServesAndStopReverts();
  void badPortIsWrittenButLeavesTheServerStopped();
  void portInUseIsShownAndLeavesTheServerStopped();
  void databaseBoxUpperCasesWhileTyping();
  void openBrowserServesWithoutWritingConfig();

 private:
  template <typename T>
  T* control(const char* name) {
    T* widget = window_->findChild<T*>(name);
    if (!widget) qFatal("control %s not found", name);
    return widget;
  }
  void create_window();
  void expect_enabled(bool start, bool stop, bool port);
  IniFile config() const { return IniFile::load("config.ini"); }

  std::unique_ptr<QTemporaryDir> working_dir_;
  QString previous_dir_;
  std::unique_ptr<http::Server> server_;
  std::unique_ptr<HostController> controller_;
  std::unique_ptr<MainWindow> window_;
  // Counts calls of the callback given to HostController; Stop is expected to make one.
  int sessions_terminated_ = 0;
  // Messages the window would show in its error box.
  QStringList errors_;
  // URLs the window asked the browser to open.
  QList<QUrl> opened_;
};

void MainWindowTest::init() {
  // A new empty temporary directory becomes the current one, so each test's config.ini starts
  // absent.
  working_dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(working_dir_->isValid());
  previous_dir_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(working_dir_->path()));
  // The handler answers every request with a default Response; only whether the server listens is
  // tested.
  server_ = std::make_unique<http::Server>([](const http::Request&) { return http::Response{}; });
  controller_ = std::make_unique<HostController>(*server_, [this] { ++sessions_terminated_; });
  sessions_terminated_ = 0;
  errors_.clear();
  opened_.clear();
}

// Destroys the window, then the controller, then the server they refer to. The old directory is
// restored before the temporary one is deleted.
void MainWindowTest::cleanup() {
  window_.reset();
  controller_.reset();
  server_.reset();
  QDir::setCurrent(previous_dir_);
  working_dir_.reset();
}

void MainWindowTest::create_window() {
  // The error box and the browser are replaced by lambdas that append to errors_ and opened_.
  DesktopActions desktop{[this](QWidget*, const QString& message) { errors_ << message; },
                         [this](const QUrl& url) { opened_ << url; }};
  window_ = std::make_unique<MainWindow>(*controller_, desktop);
  window_->show();
}

// Start and Stop take the given states and the port edit is locked while serving; Open Browser and
// the database box must be enabled in every state.
void MainWindowTest::expect_enabled(bool start, bool stop, bool port) {
  QCOMPARE(control<QPushButton>("ButtonStart")->isEnabled(), start);
  QCOMPARE(control<QPushButton>("ButtonStop")->isEnabled(), stop);
  QCOMPARE(control<QLineEdit>("EditPort")->isEnabled(), port);
  QVERIFY(control<QPushButton>("ButtonOpenBrowser")->isEnabled());
  QVERIFY(control<QLineEdit>("EditDatabase")->isEnabled());
}

void MainWindowTest::showsControlsInTabOrderWithDefaults() {
  create_window();
  QCOMPARE(window_->windowTitle(), QString("Varonte API"));
  QCOMPARE(control<QPushButton>("ButtonStart")->text(), QString("Start"));
  QCOMPARE(control<QPushButton>("ButtonStop")->text(), QString("Stop"));
  QCOMPARE(control<QLabel>("LabelPort")->text(), QString("Port"));
  QCOMPARE(control<QPushButton>("ButtonOpenBrowser")->text(), QString("Open Browser"));
  QCOMPARE(control<QLabel>("LabelDatabase")->text(), QString("Database"));
  QCOMPARE(control<QLineEdit>("EditPort")->text(), QString("8080"));
  QCOMPARE(control<QLineEdit>("EditDatabase")->text(), QString("HOMO_VERDALIS"));

  QStringList order;
  QWidget* widget = control<QPushButton>("ButtonStart");
  // Walks the focus chain from Start, skipping widgets with no focus such as the labels, and
  // records the next five focusable names.
  for (int i = 0; i < 5; ++i, widget = widget->nextInFocusChain()) {
    while (widget->focusPolicy() == Qt::NoFocus) widget = widget->nextInFocusChain();
    order << widget->objectName();
  }
  QCOMPARE(order, QStringList({"ButtonStart", "ButtonStop", "EditPort", "ButtonOpenBrowser", "EditDatabase"}));
  expect_enabled(true, false, true);
  // Opening the window alone does not create config.ini.
  QVERIFY(!QFile::exists("config.ini"));
}

void MainWindowTest::showsTheValuesOfConfigIni() {
  IniFile ini;
  ini.set("Server", "Database", "prod_verdalis");
  ini.set("Server", "Port", "9100");
  ini.save("config.ini");
  create_window();
  // Text read from the file is shown as written; only typing is upper-cased.
  QCOMPARE(control<QLineEdit>("EditDatabase")->text(), QString("prod_verdalis"));
  QCOMPARE(control<QLineEdit>("EditPort")->text(), QString("9100"));
}

void MainWindowTest::startWritesConfigThenServesAndStopReverts() {
  create_window();
  // Port 0 lets the system choose a free port, so the test cannot collide with another listener.
  control<QLineEdit>("EditPort")->setText("0");
  control<QLineEdit>("EditDatabase")->setText("TESTE");
  QTest::mouseClick(control<QPushButton>("ButtonStart"), Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  QVERIFY(server_->active());
  // Start has written both values to config.ini by the time it returns.
  QCOMPARE(config().get("Server", "Database", ""), std::string("TESTE"));
  QCOMPARE(config().get("Server", "Port", ""), std::string("0"));
  expect_enabled(false, true, false);

  QTest::mouseClick(control<QPushButton>("ButtonStop"), Qt::LeftButton);
  QVERIFY(!server_->active());
  // Stop calls the termination callback exactly once.
  QCOMPARE(sessions_terminated_, 1);
  expect_enabled(true, false, true);

  // The REST core stays: a second Start serves again.
  QTest::mouseClick(control<QPushButton>("ButtonStart"), Qt::LeftButton);
  QVERIFY(server_->active());
}

// Start saves the invalid port to config.ini, reports the conversion message and stays stopped;
// the database keeps its default.
void MainWindowTest::badPortIsWrittenButLeavesTheServerStopped() {
  create_window();
  control<QLineEdit>("EditPort")->setText("80a");
  QTest::mouseClick(control<QPushButton>("ButtonStart"), Qt::LeftButton);
  QCOMPARE(errors_, QStringList({"'80a' is not a valid integer value"}));
  QVERIFY(!server_->active());
  QCOMPARE(config().get("Server", "Port", ""), std::string("80a"));
  QCOMPARE(config().get("Server", "Database", ""), std::string("HOMO_VERDALIS"));
  expect_enabled(true, false, true);
}

void MainWindowTest::portInUseIsShownAndLeavesTheServerStopped() {
  // A second server holds a system-chosen port so the window's bind fails; only the message prefix
  // is compared, since the system's error text follows.
  http::Server other([](const http::Request&) { return http::Response{}; });
  other.start(0);
  QString port = QString::number(other.port());
  create_window();
  control<QLineEdit>("EditPort")->setText(port);
  QTest::mouseClick(control<QPushButton>("ButtonStart"), Qt::LeftButton);
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].startsWith("Cannot listen on port " + port + ": "), qPrintable(errors_[0]));
  QVERIFY(!server_->active());
  expect_enabled(true, false, true);
}

void MainWindowTest::databaseBoxUpperCasesWhileTyping() {
  create_window();
  QLineEdit* database = control<QLineEdit>("EditDatabase");
  database->clear();
  QTest::keyClicks(database, "homo_x1");
  QCOMPARE(database->text(), QString("HOMO_X1"));
  // Typing in the middle keeps the cursor where the character went in.
  database->setCursorPosition(4);
  QTest::keyClicks(database, "ab");
  QCOMPARE(database->text(), QString("HOMOAB_X1"));
  QCOMPARE(database->cursorPosition(), 6);

  control<QLineEdit>("EditPort")->setText("0");
  QTest::mouseClick(control<QPushButton>("ButtonStart"), Qt::LeftButton);
  // The upper-cased text is what Start saves.
  QCOMPARE(config().get("Server", "Database", ""), std::string("HOMOAB_X1"));
}

void MainWindowTest::openBrowserServesWithoutWritingConfig() {
  create_window();
  control<QLineEdit>("EditPort")->setText("0");
  QTest::mouseClick(control<QPushButton>("ButtonOpenBrowser"), Qt::LeftButton);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  QVERIFY(server_->active());
  QVERIFY(!QFile::exists("config.ini"));
  // The URL uses the port as typed, 0, not the port the server actually bound.
  QCOMPARE(opened_, QList<QUrl>({QUrl("http://localhost:0/")}));
  expect_enabled(false, true, false);

  // While serving it only opens the browser again.
  QTest::mouseClick(control<QPushButton>("ButtonOpenBrowser"), Qt::LeftButton);
  QCOMPARE(opened_.size(), 2);
  QVERIFY(errors_.isEmpty());

  // A bad port opens nothing.
  QTest::mouseClick(control<QPushButton>("ButtonStop"), Qt::LeftButton);
  // After Stop, an invalid port makes Open Browser report the conversion error and open no URL.
  control<QLineEdit>("EditPort")->setText("x");
  QTest::mouseClick(control<QPushButton>("ButtonOpenBrowser"), Qt::LeftButton);
  QCOMPARE(errors_, QStringList({"'x' is not a valid integer value"}));
  QCOMPARE(opened_.size(), 2);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
