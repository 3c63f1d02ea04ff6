/*
 * Builds the operator window as a Qt widget. The window fills its two edits from the
 * HostController's configuration and sends the Start, Stop and Open Browser buttons to the
 * controller. Each action goes through run_action: an exception becomes an error box shown through
 * DesktopActions, and the enabled controls are then refreshed from the controller's state. Typing
 * in the database edit is forced to upper case without moving the cursor.
 */
#include "host/main_window.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

namespace varonte::host {
namespace {

constexpr const char* kCaption = "Varonte API";

// Only empty actions get the defaults; actions supplied by the caller are kept as given.
DesktopActions with_defaults(DesktopActions desktop) {
  if (!desktop.show_error)
    desktop.show_error = [](QWidget* parent, const QString& message) {
      QMessageBox::critical(parent, kCaption, message);
    };
  if (!desktop.open_url) desktop.open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return desktop;
}

// The object name lets a widget be found by name, for example with findChild.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

QString to_upper_keeping_length(const QString& text) {
  QString upper = text;
  // QChar::toUpper maps each UTF-16 unit to exactly one, unlike QString::toUpper, which can turn
  // one character into two. This keeps the length and every cursor position.
  for (QChar& c : upper) c = c.toUpper();
  return upper;
}

MainWindow::MainWindow(HostController& controller, DesktopActions desktop, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      desktop_(with_defaults(std::move(desktop))),
      button_start_(named(new QPushButton("Start", this), "ButtonStart")),
      button_stop_(named(new QPushButton("Stop", this), "ButtonStop")),
      edit_port_(named(new QLineEdit(this), "EditPort")),
      button_open_browser_(named(new QPushButton("Open Browser", this), "ButtonOpenBrowser")),
      edit_database_(named(new QLineEdit(this), "EditDatabase")) {
  setWindowTitle(kCaption);
  setFont(QFont("Tahoma"));
  resize(399, 235);

  auto* label_port = named(new QLabel("Port", this), "LabelPort");
  auto* label_database = named(new QLabel("Database", this), "LabelDatabase");
  label_port->setBuddy(edit_port_);
  label_database->setBuddy(edit_database_);

  auto* layout = new QGridLayout(this);
  layout->addWidget(button_start_, 0, 0);
  layout->addWidget(button_stop_, 0, 1);
  layout->addWidget(label_port, 1, 0);
  layout->addWidget(edit_port_, 1, 1);
  layout->addWidget(button_open_browser_, 2, 0, 1, 2);
  layout->addWidget(label_database, 3, 0);
  layout->addWidget(edit_database_, 3, 1);
  layout->setRowStretch(4, 1);
  // Tab order follows the grid, row by row: Start, Stop, port, Open Browser, database.
  setTabOrder(button_start_, button_stop_);
  setTabOrder(button_stop_, edit_port_);
  setTabOrder(edit_port_, button_open_browser_);
  setTabOrder(button_open_browser_, edit_database_);

  // The values are set before textEdited is connected, and setText does not emit textEdited, so
  // loaded text keeps its case.
  ServerConfig config = controller_.load_config();
  edit_database_->setText(QString::fromStdString(config.database));
  edit_port_->setText(QString::fromStdString(config.port));

  // Upper case while typing (and pasting); text set by the program is left as it is.
  connect(edit_database_, &QLineEdit::textEdited, this, [this](const QString& text) {
    QString upper = to_upper_keeping_length(text);
    // Returning early avoids a needless setText, which would move the cursor to the end.
    if (upper == text) return;
    // The cursor is saved and restored because setText moves it to the end. Example: typing "b"
    // into "A" at position 1 gives "Ab" with the cursor at 2; the text becomes "AB" with the
    // cursor back at 2.
    int cursor = edit_database_->cursorPosition();
    edit_database_->setText(upper);
    edit_database_->setCursorPosition(cursor);
  });
  // Every button goes through run_action, so no exception reaches Qt's event loop.
  connect(button_start_, &QPushButton::clicked, this, [this] { run_action([this] { start(); }); });
  connect(button_stop_, &QPushButton::clicked, this, [this] { run_action([this] { stop(); }); });
  connect(button_open_browser_, &QPushButton::clicked, this, [this] { run_action([this] { open_browser(); }); });
  refresh_controls();
}

void MainWindow::start() {
  // The braces fill ServerConfig in member order: database first, then port.
  controller_.start({edit_database_->text().toStdString(), edit_port_->text().toStdString()});
}

void MainWindow::stop() { controller_.stop(); }

void MainWindow::open_browser() {
  std::string port_text = edit_port_->text().toStdString();
  // Starts the server if it is stopped; a failure throws here, so no browser opens. When already
  // serving, the URL is still built from the edit's text.
  controller_.start_server(port_text);
  desktop_.open_url(QUrl(QString::fromStdString(HostController::browser_url(port_text))));
}

void MainWindow::run_action(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    // The controls are refreshed before the error box is shown, so they show the real state while
    // the box is open.
    refresh_controls();
    desktop_.show_error(this, QString::fromStdString(e.what()));
  }
  refresh_controls();
}

void MainWindow::refresh_controls() {
  ControlStates states = controller_.control_states();
  button_start_->setEnabled(states.start);
  button_stop_->setEnabled(states.stop);
  edit_port_->setEnabled(states.port);
  edit_database_->setEnabled(states.database);
}

}  // namespace varonte::host
