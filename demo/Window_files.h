// What the window's two file-command files share: the tab as its own type, and the message of a file that will not open.
#ifndef RUVEX_DEMO_WINDOW_FILES_H
#define RUVEX_DEMO_WINDOW_FILES_H

#include "Qt_widget_base_tab.h"

#include <QString>

#include <cstring>

namespace Ruvex {
namespace window_files {

template <class Tab>
Tab* as(Qt_widget_base_tab* t) {
  return static_cast<Tab*>(t);
}

// "Cannot open 'x': Permission denied", with the system's reason for errno why.
inline QString cannot_open(const QString& name, int why) {
  return QString("Cannot open '%1': %2").arg(name, QString::fromLocal8Bit(std::strerror(why)));
}

}  // namespace window_files
}  // namespace Ruvex

#endif
