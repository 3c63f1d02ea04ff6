#pragma once
// The operator window: port and database alias, Start, Stop and Open Browser.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "host/host_controller.h"

class QLineEdit;
class QPushButton;

namespace varonte::host {

// What the window hands to the desktop; tests replace both so that nothing blocks or opens.
struct DesktopActions {
  std::function<void(QWidget* parent, const QString& message)> show_error;  // default: standard error box
  std::function<void(const QUrl& url)> open_url;                           // default: the system's browser
};

class MainWindow : public QWidget {
 public:
  // Reads the configuration into the two edits; the server is not started.
  explicit MainWindow(HostController& controller, DesktopActions desktop = {}, QWidget* parent = nullptr);

 private:
  void start();
  void stop();
  void open_browser();
  // Runs one operator action; an error is shown in the error box and the state refreshed.
  void run_action(const std::function<void()>& action);
  void refresh_controls();

  HostController& controller_;
  DesktopActions desktop_;
  QPushButton* button_start_;
  QPushButton* button_stop_;
  QLineEdit* edit_port_;
  QPushButton* button_open_browser_;
  QLineEdit* edit_database_;
};

// Upper case of every character, one for one, so that a cursor position stays valid.
QString to_upper_keeping_length(const QString& text);

}  // namespace varonte::host
