/*
 * Builds a SceneryLoadContext whose callbacks report scenery loading to the main window. Progress
 * steps set the progress caption. beginWait and endWait create and destroy a LongOperation held in
 * a shared slot that both callbacks capture. Each callback processes Qt events so the window keeps
 * repainting.
 */
#include "gui/scenery_progress.h"

#include <QCoreApplication>
#include <memory>

#include "gui/frm_progress.h"
#include "gui/plan_host.h"
#include "platform/qt/qt_text.h"

namespace velk {

SceneryLoadContext WindowSceneryContext(PlanHost& host) {
  SceneryLoadContext context;
  context.programFolder = host.ProgramFolder();
  context.title = kProgramTitle;
  context.owner = host.Window();
  // host is captured by reference, so the context must not outlive it.
  context.progress = [&host](const std::string& step) {
    host.Progress()->SetCaption(FromMessage(step));
    QCoreApplication::processEvents();
  };
  // The wait lasts from beginWait to endWait; the two share it.
  auto wait = std::make_shared<std::unique_ptr<LongOperation>>();
  context.beginWait = [&host, wait](const std::string& step) {
    *wait = std::make_unique<LongOperation>(host, FromPlanText(step), 4, 1);
  };
  // endWait without beginWait just resets an empty pointer.
  context.endWait = [wait] {
    wait->reset();
    QCoreApplication::processEvents();
  };
  return context;
}

}  // namespace velk
