// Qt_help_window: a small browser for the program's HTML help pages, with back, forward, home and printing.
#ifndef RUVEX_WIDGET_QT_HELP_WINDOW_H
#define RUVEX_WIDGET_QT_HELP_WINDOW_H

#include <QMainWindow>
#include <QString>

class QComboBox;
class QPagedPaintDevice;
class QTextBrowser;
class QToolButton;

namespace Ruvex {

class Qt_help_window : public QMainWindow {
  Q_OBJECT

public:
  Qt_help_window(const QString& home, const QString& path, QWidget* parent = nullptr,
                 const char* name = nullptr);
  ~Qt_help_window() override;

  QTextBrowser* get_browser() const { return browser; }
  QComboBox* get_path_combo() const { return path_combo; }
  QToolButton* backward_button() const { return back_button; }
  QToolButton* forward_button() const { return fwd_button; }

  // The page loop of print() on any paged device, without the dialog; returns the number of pages.
  int print_to(QPagedPaintDevice* device);

public slots:
  void print();
  void pathSelected(const QString& path);

private:
  QTextBrowser* browser;
  QComboBox* path_combo;
  QToolButton* back_button;
  QToolButton* fwd_button;
};

}  // namespace Ruvex

#endif
