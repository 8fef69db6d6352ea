// Qt_help_window: menus, tool bar, path box and page-by-page printing of the help browser.
#include <ruvex/widget/Qt_help_window.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace Ruvex {

namespace {

// Builds a window around one QTextBrowser, which holds the document and the history. Menu entries,
// tool buttons and the path box act on the browser, and its signals in turn enable the buttons and
// fill the status bar. Printing lays out a copy of the document for the page and paints it one
// body height at a time, so the view on screen is not reflowed.
const char* const back_xpm[] = {
    "16 16 2 1", ". c None", "# c #000000",
    "................", "................", "......#.........", ".....##.........",
    "....###.........", "...############.", "..#############.", ".##############.",
    "..#############.", "...############.", "....###.........", ".....##.........",
    "......#.........", "................", "................", "................"};

// The header string gives 16 columns, 16 rows, 2 colours and 1 character per pixel; an edit has to
// keep 16 rows of 16 characters.
const char* const forward_xpm[] = {
    "16 16 2 1", ". c None", "# c #000000",
    "................", "................", ".........#......", ".........##.....",
    ".........###....", ".############...", ".#############..", ".##############.",
    ".#############..", ".############...", ".........###....", ".........##.....",
    ".........#......", "................", "................", "................"};

const char* const home_xpm[] = {
    "16 16 2 1", ". c None", "# c #000000",
    "................", ".......##.......", "......####......", ".....######.....",
    "....########....", "...##########...", "..############..", ".##############.",
    "...##########...", "...##########...", "...###....###...", "...###....###...",
    "...###....###...", "...###....###...", "...###....###...", "................"};

}  // namespace

Qt_help_window::Qt_help_window(const QString& home, const QString& path, QWidget* parent, const char* name)
    : QMainWindow(parent), browser(nullptr), path_combo(nullptr), back_button(nullptr), fwd_button(nullptr) {
  if (name) setObjectName(QString::fromUtf8(name));
  // Closing the window deletes it, so it must be created with new and not used after close.
  setAttribute(Qt::WA_DeleteOnClose);

  browser = new QTextBrowser(this);
  // Set before the first source is loaded, so that a relative home path can be found through it.
  browser->setSearchPaths(QStringList() << path);
  setCentralWidget(browser);
  // With an empty home the browser simply starts without a page.
  if (!home.isEmpty()) browser->setSource(QUrl(home));

  connect(browser, QOverload<const QUrl&>::of(&QTextBrowser::highlighted), this,
          [this](const QUrl& link) { statusBar()->showMessage(link.toString()); });

  const QIcon back_icon{QPixmap(back_xpm)}, forward_icon{QPixmap(forward_xpm)}, home_icon{QPixmap(home_xpm)};

  QMenu* file = new QMenu("&File", this);
  QAction* print_action = file->addAction("&Print", this, &Qt_help_window::print);
  print_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  file->addSeparator();
  QAction* close_action = file->addAction("&Close", this, &QWidget::close);
  close_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* go = new QMenu("&Go", this);
  QAction* back_action = go->addAction(back_icon, "&Backward", browser, &QTextBrowser::backward);
  back_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
  QAction* forward_action = go->addAction(forward_icon, "&Forward", browser, &QTextBrowser::forward);
  forward_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
  go->addAction(home_icon, "&Home", browser, &QTextBrowser::home);

  menuBar()->addMenu(file);
  menuBar()->addMenu(go);

  QToolBar* toolbar = new QToolBar("Toolbar", this);
  addToolBar(toolbar);
  // Capturing by reference is fine because the lambda is used only inside the constructor. The
  // tool bar owns the buttons.
  auto make_button = [&](const QIcon& icon, const QString& label) {
    QToolButton* b = new QToolButton(toolbar);
    b->setIcon(icon);
    b->setText(label);
    b->setToolTip(label);
    toolbar->addWidget(b);
    return b;
  };
  back_button = make_button(back_icon, "Backward");
  connect(back_button, &QToolButton::clicked, browser, &QTextBrowser::backward);
  connect(browser, &QTextBrowser::backwardAvailable, back_button, &QWidget::setEnabled);
  // The browser reports only later changes, so the initial state is set by hand; the same goes for
  // the forward button.
  back_button->setEnabled(false);
  fwd_button = make_button(forward_icon, "Forward");
  connect(fwd_button, &QToolButton::clicked, browser, &QTextBrowser::forward);
  connect(browser, &QTextBrowser::forwardAvailable, fwd_button, &QWidget::setEnabled);
  fwd_button->setEnabled(false);
  QToolButton* home_button = make_button(home_icon, "Home");
  connect(home_button, &QToolButton::clicked, browser, &QTextBrowser::home);
  toolbar->addSeparator();

  path_combo = new QComboBox(toolbar);
  path_combo->setEditable(true);
  // Stretches over the rest of the tool bar.
  path_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // textActivated fires for a user's choice only, so inserting the home entry below does not load
  // the page a second time.
  connect(path_combo, &QComboBox::textActivated, this, &Qt_help_window::pathSelected);
  toolbar->addWidget(path_combo);
  path_combo->insertItem(0, home);
}

Qt_help_window::~Qt_help_window() {}

void Qt_help_window::pathSelected(const QString& path) { browser->setSource(QUrl(path)); }

void Qt_help_window::print() {
  QPrinter printer(QPrinter::ScreenResolution);
  // Coordinates then start at the paper's edge, and print_to leaves its own margins of one inch.
  printer.setFullPage(true);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  print_to(&printer);
}

// Returns the number of pages painted, or 0 if the device cannot be painted on or has no room
// inside the margins.
int Qt_help_window::print_to(QPagedPaintDevice* device) {
  QPainter p;
  if (!p.begin(device)) return 0;
  const int dpix = device->logicalDpiX(), dpiy = device->logicalDpiY();
  const int w = device->width(), h = device->height();
  const int mx = dpix * 72 / 72, my = dpiy * 72 / 72;  // one inch
  // Both corners of this QRect are inclusive, hence the - 1. At 100 dpi and a width of 800 the
  // body runs from 100 to 699, 600 wide; a width of 200 gives 0 and ends the printing below.
  const QRect body(QPoint(mx, my), QPoint(w - mx - 1, h - my - 1));
  if (body.width() <= 0 || body.height() <= 0) return 0;

  // The clone can take another font and page size without touching the document the browser shows.
  std::unique_ptr<QTextDocument> doc(browser->document()->clone());
  doc->setDefaultFont(QFont());
  // The page size is also the text width (setTextWidth would drop the page breaks).
  doc->setPageSize(QSizeF(body.width(), body.height()));
  const double text_height = doc->size().height();

  // Page k shows the text from (k - 1) body heights on, in the body.
  int page = 1;
  for (;;) {
    const double offset = double(page - 1) * body.height();
    p.save();
    // Moves the page's slice of text to the top of the body. With a body of 900 from y = 100, page
    // 2 has offset 900 and shifts by -800, so text at 900 lands at 100.
    p.translate(body.left(), body.top() - offset);
    doc->drawContents(&p, QRectF(0, offset, body.width(), body.height()));
    // Undoes the shift and the clipping to the slice; otherwise the number in the bottom margin
    // would be misplaced or cut off.
    p.restore();
    const QString number = QString::number(page);
    const QFontMetrics fm = p.fontMetrics();
    // Right-aligned with the body by subtracting the number's width, with its top 5 units below
    // the body.
    p.drawText(body.right() + 1 - fm.horizontalAdvance(number), body.bottom() + 1 + 5 + fm.ascent(), number);
    // Tested before newPage, so no blank page follows the last one and an empty document still
    // gets one page. A text height of 2000 with a body of 900 stops at page 3 (2700), and 1800
    // stops at exactly 2.
    if (double(page) * body.height() >= text_height) break;
    device->newPage();
    ++page;
  }
  p.end();
  return page;
}

}  // namespace Ruvex
