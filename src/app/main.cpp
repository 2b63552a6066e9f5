#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QTimer>

#include "app/command_line.h"
#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(velk::kApplicationTitle);
  QApplication::setApplicationVersion(QString("%1.%2.%3")
                                          .arg(velk::kVersionMajor)
                                          .arg(velk::kVersionMinor)
                                          .arg(velk::kVersionRevision));
  velk::InstallQtSeams();

  // Arguments: an optional flight plan to open; "--screenshot FILE" (for
  // developers) saves a picture of the main window once the splash is gone
  // and ends the program. They are read as the bytes they are, not through
  // Qt's arguments(), which would turn a byte that is not UTF-8 into U+FFFD.
  const velk::CommandLine line = velk::ReadCommandLine(argc, argv);
  velk::frmMain window;
  if (!line.plan.empty()) window.SetCommandLinePlan(line.plan.native());
  if (!window.StartUp()) return 1;
  // The plan named on the command line opens once the window is up.
  if (!window.CommandLinePlan().empty())
    QTimer::singleShot(0, &window, [&window] { window.LoadFlightplan(window.CommandLinePlan()); });
  if (!line.screenshot.empty()) {
    // The picture is made in memory and written as every file is, through
    // the atomic writer, so that no link planted at the name is followed.
    QTimer::singleShot(window.SplashInterval() + 500, &window, [&] {
      QByteArray png;
      QBuffer buffer(&png);
      const bool saved =
          buffer.open(QIODevice::WriteOnly) && window.grab().save(&buffer, "PNG") &&
          velk::WriteFileAtomic(line.screenshot, std::string_view(png.constData(), png.size()));
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return app.exec();
}
