#include "ui/atelier/atelier_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <utility>

#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/stock_page.h"
#include "ui/atelier/stock_source.h"
#include "ui/atelier/task_form.h"
#include "ui/atelier/task_page.h"
#include "ui/atelier/task_search.h"
#include "ui/common/app_icon.h"

namespace brelune::ui::atelier {
namespace {

constexpr char kGroup[] = "atelier";

// Indexed by the task's integer value, so the names must keep the order of Task. They are also the
// saved group names: changing one leaves that page's stored fields unread.
QString PageGroup(Task task) {
  static constexpr const char* kNames[] = {"pair", "divider", "feedback", "network", "nearest",
                                           "rc",   "lc",      "astable",  "led"};
  return QString::fromLatin1(kNames[static_cast<int>(task)]);
}

// The digit of an entry's Ctrl shortcut: the first five tasks and the stock keep 1 to 6, the
// design tasks that came after them take 7, 8, 9 and 0.
int EntryDigit(int entry) {
  constexpr int kFirstTasks = static_cast<int>(Task::Rc);
  if (entry < kFirstTasks) return entry + 1;
  if (entry == AtelierWindow::kStockEntry) return kFirstTasks + 1;
  // Entry 5 gives 7 and entry 8 gives 10 % 10 = 0. An entry 9 here would give 1 again, the first
  // task's digit.
  return (entry + 2) % 10;
}

}  // namespace

// The folder, settings and dialogs are dereferenced without a null check, some of them long after
// construction, so the caller must set them and keep them alive while the window is in use.
AtelierWindow::AtelierWindow(const AtelierSetup& setup, QWidget* parent)
    : QMainWindow(parent), setup_(setup) {
  setObjectName(QStringLiteral("atelier"));
  setWindowTitle(QStringLiteral("Brelune — atelier"));
  setWindowIcon(AppIcon());
  // Closing only hides the window; its pages stay built.
  setAttribute(Qt::WA_DeleteOnClose, false);

  stock_ = new StockSource(setup.drawer_path, setup.separator, this);
  context_ = new PageContext;
  context_->folder = setup.folder;
  context_->stock = stock_;
  context_->dialogs = setup.dialogs;
  context_->separator = setup.separator;
  try {
    for (const std::string& name : SeriesInOrder(*setup.folder)) {
      context_->series << QString::fromStdString(SeriesDisplayName(name));
    }
  } catch (const std::exception&) {
    // No series folder: the searches say so; "mon stock" still works.
  }

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("tasks"));
  list_->setAccessibleName(QStringLiteral("tâches"));
  stack_ = new QStackedWidget(this);
  // A stand-in for each page until it is first shown: the first frame waits only for the
  // page it shows.
  for (int t = 0; t < kTaskCount; ++t) {
    stack_->addWidget(new QWidget(stack_));
    list_->addItem(TaskTitle(static_cast<Task>(t)));
  }
  stack_->addWidget(new QWidget(stack_));
  list_->addItem(QStringLiteral("Mon stock"));
  for (int i = 0; i < list_->count(); ++i) {
    list_->item(i)->setToolTip(QStringLiteral("Ctrl+%1").arg(EntryDigit(i)));
  }
  // As wide as its longest entry, no wider.
  list_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  // The hint is measured from the items, so this has to follow the calls that add them.
  list_->setFixedWidth(list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 24);
  list_->setSpacing(2);
  connect(list_, &QListWidget::currentRowChanged, this, &AtelierWindow::ShowInStack);

  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(list_);
  layout->addWidget(stack_, 1);
  setCentralWidget(central);
  // Takes the task titles from list_, which must be filled by now.
  BuildMenus();
  statusBar();

  // Runs while building_ is still true, so a page built here is queued in waiting_ and not
  // searched yet.
  LoadSettings();
  // Typing starts in the task's first field.
  if (TaskPage* page = CurrentPage()) {
    if (QWidget* first = page->form()->FirstField()) first->setFocus(Qt::OtherFocusReason);
  }
  building_ = false;
  // A window not shown has no frame to wait for.
  QTimer::singleShot(0, this, [this] {
    // Reached from the event loop, after the caller has had its chance to call show(). A visible
    // window leaves the searches to paintEvent.
    if (!isVisible()) StartWaitingSearches();
  });
}

// The context has no Qt parent to free it, unlike the widgets and the stock source.
AtelierWindow::~AtelierWindow() { delete context_; }

TaskPage* AtelierWindow::Page(Task task) const {
  // A reference into pages_, so the new page is registered before Place touches the stack and a
  // nested call would find it rather than build a second one.
  TaskPage*& page = pages_[static_cast<std::size_t>(task)];
  if (page != nullptr) return page;
  page = new TaskPage(task, *context_, stack_);
  auto* self = const_cast<AtelierWindow*>(this);
  connect(page, &TaskPage::status, self,
          [self](const QString& text) { self->statusBar()->showMessage(text, 6000); });
  QSettings& settings = *setup_.settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  settings.beginGroup(PageGroup(task));
  // The remembered fields go in before the search below, so the first rows already match them.
  page->Load(settings);
  settings.endGroup();
  settings.endGroup();
  Place(static_cast<int>(task), page);
  if (building_) {
    waiting_.push_back(page);
  } else {
    page->SearchNow();
  }
  return page;
}

void AtelierWindow::StartWaitingSearches() {
  // The exchange empties waiting_ before the loop, so if both the timer and the first paint get
  // here, the second call finds nothing to start.
  for (TaskPage* page : std::exchange(waiting_, {})) {
    // One that searched meanwhile needs no other.
    if (page->runner().StartedCount() == 0) page->SearchNow();
  }
}

StockPage* AtelierWindow::Stock() const {
  if (stock_page_ != nullptr) return stock_page_;
  // Works on the same StockSource that the task pages receive through context_. It has no settings
  // group to load and no search to queue.
  stock_page_ = new StockPage(*stock_, *setup_.dialogs, setup_.separator, stack_);
  auto* self = const_cast<AtelierWindow*>(this);
  connect(stock_page_, &StockPage::status, self,
          [self](const QString& text) { self->statusBar()->showMessage(text, 6000); });
  Place(kStockEntry, stock_page_);
  return stock_page_;
}

void AtelierWindow::ShowInStack(int entry) {
  // QListWidget reports -1 when no row is current.
  if (entry < 0) return;
  if (entry < kTaskCount) {
    Page(static_cast<Task>(entry));
  } else {
    Stock();
  }
  // Has to come after the page is built, because Place puts the previous index back.
  stack_->setCurrentIndex(entry);
}

void AtelierWindow::Place(int entry, QWidget* page) const {
  QWidget* stand_in = stack_->widget(entry);
  const int current = stack_->currentIndex();
  stack_->insertWidget(entry, page);
  // removeWidget only takes the widget out of the stack, so it still has to be deleted.
  stack_->removeWidget(stand_in);
  delete stand_in;
  stack_->setCurrentIndex(current);
}

void AtelierWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Fichier"));
  QAction* open = file->addAction(QStringLiteral("&Ouvrir un fichier de stock…"));
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] {
    ShowEntry(kStockEntry);
    Stock()->OpenFile();
  });
  QAction* export_rows = file->addAction(QStringLiteral("&Exporter les résultats…"));
  export_rows->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(export_rows, &QAction::triggered, this, [this] {
    // CurrentPage is null on the stock entry, where this command and the others on results do
    // nothing.
    if (TaskPage* page = CurrentPage()) page->ExportRows();
  });
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Fermer"));
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("É&dition"));
  QAction* copy = edit->addAction(QStringLiteral("&Copier les résultats"));
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copy, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage()) page->CopyRows();
  });
  QAction* command = edit->addAction(QStringLiteral("Copier la co&mmande"));
  command->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  connect(command, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage()) page->CopyCommand();
  });
  edit->addSeparator();
  QAction* search = edit->addAction(QStringLiteral("Chercher &maintenant"));
  search->setShortcut(QKeySequence(Qt::Key_F5));
  connect(search, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage()) page->SearchNow();
  });
  QAction* stop = edit->addAction(QStringLiteral("&Arrêter la recherche"));
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(stop, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage(); page != nullptr && page->runner().Running()) {
      page->StopSearch();
    }
  });

  QMenu* tasks = menuBar()->addMenu(QStringLiteral("&Tâche"));
  for (int i = 0; i < list_->count(); ++i) {
    QAction* go = tasks->addAction(list_->item(i)->text());
    // Qt's digit keys are consecutive: the stock's digit 6 gives Key_0 + 6, that is Ctrl+6. The
    // tooltips use EntryDigit too, so both stay in step.
    go->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + EntryDigit(i))));
    connect(go, &QAction::triggered, this, [this, i] { ShowEntry(i); });
  }
  tasks->addSeparator();
  QAction* form = tasks->addAction(QStringLiteral("Aller au &formulaire"));
  form->setShortcut(QKeySequence(Qt::Key_F6));
  connect(form, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage()) {
      if (QWidget* first = page->form()->FirstField()) first->setFocus(Qt::ShortcutFocusReason);
    }
  });
  QAction* results = tasks->addAction(QStringLiteral("Aller aux &résultats"));
  results->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  connect(results, &QAction::triggered, this, [this] {
    if (TaskPage* page = CurrentPage()) page->view()->setFocus(Qt::ShortcutFocusReason);
  });
}

int AtelierWindow::Current() const { return stack_->currentIndex(); }

void AtelierWindow::ShowEntry(int entry) {
  if (entry < 0 || entry >= list_->count()) return;
  // The signal runs ShowInStack within this call, so CurrentPage below is already the new page. If
  // the row was current already, only the focus moves.
  list_->setCurrentRow(entry);
  if (TaskPage* page = CurrentPage()) {
    if (QWidget* first = page->form()->FirstField()) first->setFocus(Qt::ShortcutFocusReason);
  } else {
    Stock()->view()->setFocus(Qt::ShortcutFocusReason);
  }
}

TaskPage* AtelierWindow::CurrentPage() const {
  const int index = stack_->currentIndex();
  return index >= 0 && index < kTaskCount ? Page(static_cast<Task>(index)) : nullptr;
}

void AtelierWindow::LoadSettings() {
  QSettings& settings = *setup_.settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  const QString opened = settings.value(QStringLiteral("stock_file")).toString();
  // Opened before a page is built, so the first one starts with the remembered stock.
  if (!opened.isEmpty()) stock_->Open(opened);
  const int entry = settings.value(QStringLiteral("task"), 0).toInt();
  const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
  // Groups nest, and Page opens "atelier" itself: left open here, the pair page would look under
  // atelier/atelier/pair.
  settings.endGroup();
  // The page shown is built now, reading its own group.
  list_->setCurrentRow(entry >= 0 && entry < list_->count() ? entry : 0);
  // Covers a row that was already current, for which no signal is sent. Otherwise the page is
  // built by now and this changes nothing.
  ShowInStack(list_->currentRow());
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    // Sized for its content at first: the form beside a table of nine columns above the
    // pictures, within the screen.
    const int room = fontMetrics().averageCharWidth() * 125;
    // With the stock shown there is no task form to measure, so the pair page is built for its
    // width; its search waits like the others.
    const TaskPage* page = CurrentPage() != nullptr ? CurrentPage() : Page(Task::Pair);
    QSize wanted(list_->width() + page->form()->sizeHint().width() + room,
                 std::max(sizeHint().height(), fontMetrics().height() * 52));
    if (const QScreen* screen = this->screen()) {
      // At most 92 % of the free screen area: 1000 pixels of height allow 920.
      wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.92);
    }
    resize(wanted);
  }
}

void AtelierWindow::SaveSettings() const {
  QSettings& settings = *setup_.settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  // A page never shown keeps what it had.
  for (TaskPage* page : pages_) {
    if (page == nullptr) continue;
    settings.beginGroup(PageGroup(page->task()));
    page->Save(settings);
    settings.endGroup();
  }
  // An empty value stands for the drawer, and LoadSettings then opens no other file.
  settings.setValue(QStringLiteral("stock_file"),
                    stock_->UsesDrawer() ? QString() : stock_->Path());
  settings.setValue(QStringLiteral("task"), list_->currentRow());
  settings.setValue(QStringLiteral("geometry"), saveGeometry());
  settings.endGroup();
  settings.sync();
}

void AtelierWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // Later paints only draw, so the searches are queued from here once.
  if (painted_) return;
  painted_ = true;
  // The window paints before its children, and the frame goes to the screen after them.
  QMetaObject::invokeMethod(this, &AtelierWindow::StartWaitingSearches, Qt::QueuedConnection);
}

void AtelierWindow::closeEvent(QCloseEvent* event) {
  SaveSettings();
  QMainWindow::closeEvent(event);
}

}  // namespace brelune::ui::atelier
