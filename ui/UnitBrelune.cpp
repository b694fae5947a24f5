/*
 * Builds the calculator's main window in code, fills its selectors from the series folder and
 * turns a click on the run button into a search for pairs of values. The constructor creates the
 * controls, connects them and loads a series for each side; an error there reaches the caller,
 * while one raised later by a user's click is caught by Guarded and shown. The workspace holds the
 * decimal separator, both candidate lists and the results, and the selectors' indexes are
 * positions in those lists. A run reads the controls, searches, then shows either a message or the
 * results window.
 */
#include "ui/UnitBrelune.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QUrl>
#include <QWindow>
#include <exception>

#include "core/prefix.h"
#include "core/search.h"
#include "core/wanted_value.h"
#include "platform/platform.h"
#include "ui/UnitResultat.h"
#include "ui/classic_style.h"
#include "ui/dialogs.h"
#include "ui/drawings.h"
#include "ui/look.h"
#include "ui/selector_indexes.h"
#include "ui/settings.h"

namespace brelune::ui {
namespace {

// Serves as a position in the unit selectors, which are filled in the order of UnitPrefix, so
// PrefixIndex has to count in that same order.
constexpr int kUnitK = PrefixIndex(Prefix::Kilo);

// A label takes the size of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  // Measures the text in the font inherited from the parent, so the window's font must be set
  // before its labels are made.
  label->adjustSize();
  return label;
}

// The run button's labels and the link keep their fixed size.
ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QRect& geometry) {
  auto* label = new ClickLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

void MakeOpaque(QLabel* label, QRgb colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(colour));
  label->setPalette(palette);
  // A label paints no background of its own without this. The palette is changed on a copy of the
  // current one, so the text colour survives each recolouring.
  label->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, QRgb colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(colour));
  widget->setPalette(palette);
}

void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  // Pointer movements call this again and again; leaving early spares a new font and layout when
  // nothing changes.
  if (font.bold() == bold) return;
  font.setBold(bold);
  widget->setFont(font);
}

// Drawn unscaled from the frame's top-left corner: the frame cuts what lies beyond it.
QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& drawing, bool visible) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QString::fromLatin1(name));
  // The three drawings share one rectangle, so no more than one of them may be visible at a time;
  // ComboBoxTypeCalculChange sees to that.
  picture->setGeometry(192, 119, 81, 20);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setPixmap(drawing);
  picture->setVisible(visible);
  return picture;
}

// Box may be any widget that can be built from its parent alone: the drop-down lists, the unit
// boxes, the text field and the tolerance box all pass through here.
template <typename Box>
Box* MakeSelector(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = new Box(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  box->setPalette(look::FieldPalette(box->palette(), look::kDarkGreen, look::kCaptionText));
  return box;
}

UnitComboBox* MakeUnitSelector(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = MakeSelector<UnitComboBox>(parent, name, geometry);
  for (const std::string_view prefix : UnitPrefix) {
    // The length is passed because a string_view need not end in a zero byte.
    box->addItem(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size())));
  }
  // Starts with no item selected and only a text in the field; the constructor then selects kilo
  // on all four boxes.
  box->Select(-1);
  box->setEditText(QStringLiteral("\u00b5"));
  return box;
}

}  // namespace

TForm1::TForm1(Workspace& workspace, const SeriesFolder& folder, Dialogs& dialogs,
               QWidget* parent)
    : QWidget(parent), workspace_(workspace), folder_(folder), dialogs_(dialogs) {
  // Must come before the first load, which reads the series with this separator.
  workspace_.separator = platform::UserDecimalSeparator();
  CreateControls();
  ConnectHandlers();

  // Construction sequence: list the series, select the first on each side, "k" on the
  // four unit selectors, then load both sides. An error here leaves the constructor.
  series_names_ = DiscoverSeries(folder_);
  // Both selectors receive the names in the order of series_names_, because LoadSerie uses a
  // selector's index to find the name again.
  for (const std::string& name : series_names_) {
    const QString item = QString::fromStdString(name);
    ComboBoxSerieA->addItem(item);
    ComboBoxSerieB->addItem(item);
  }
  {
    const QSignalBlocker a(ComboBoxSerieA);
    const QSignalBlocker b(ComboBoxSerieB);
    // With no series found, -1 leaves both sides without a selection.
    ComboBoxSerieA->setCurrentIndex(series_names_.empty() ? -1 : 0);
    ComboBoxSerieB->setCurrentIndex(series_names_.empty() ? -1 : 0);
  }
  ComboBoxUniteMinA->Select(kUnitK);
  ComboBoxUniteMinB->Select(kUnitK);
  ComboBoxUniteMaxA->Select(kUnitK);
  ComboBoxUniteMaxB->Select(kUnitK);
  // Called directly and not through Guarded, so that a failed load stops the construction instead
  // of opening an error box.
  ComboBoxSerieAChange();
  ComboBoxSerieBChange();

  FormCreate();
}

void TForm1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Brelune (serie, parall\u00e8le...) V1-10"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  // Every control sits at fixed coordinates, so the window cannot be resized.
  setFixedSize(kClientWidth, kClientHeight);
  setFont(look::WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(look::kDarkGreen));
  palette.setColor(QPalette::WindowText, QColor(look::kCaptionText));
  setPalette(palette);
  setAutoFillBackground(true);
  // The background's own pointer movements restore the run button and the link.
  setMouseTracking(true);

  // The run button is four stacked labels, later ones lying over earlier ones. Silver starts at
  // (175, 143) and white one pixel further right and down, which leaves a silver line at the top
  // and left. The green face ends at x = 288 and y = 160, so two pixels of white remain at the
  // right and bottom.
  Label8 = MakeClickLabel(this, "Label8", QRect(175, 143, 115, 19));
  MakeOpaque(Label8, look::kSilver);
  Label7 = MakeClickLabel(this, "Label7", QRect(176, 144, 115, 19));
  MakeOpaque(Label7, look::kWhite);
  Label2 = MakeLabel(this, "Label2", 5, 6, QStringLiteral("Calcul \u00e0 effectuer:"));
  Label1 = MakeLabel(this, "Label1", 9, 126, QStringLiteral("Valeur voulu:"));
  Label9 = MakeLabel(this, "Label9", 9, 150, QStringLiteral("Resultat \u00e0 +/-"));
  Label10 = MakeLabel(this, "Label10", 123, 150, QStringLiteral("%"));
  Label6 = new QLabel(QString::fromUtf8(kCreditLine), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setFont(look::WindowFont(6));
  Label6->move(29, 171);
  Label6->adjustSize();
  LabelLienSite = MakeClickLabel(this, "LabelLienSite", QRect(152, 170, 161, 13));
  LabelLienSite->setText(QString::fromUtf8(kAuthorWebAddress));
  LabelLienSite->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetTextColour(LabelLienSite, look::kOchre);
  LabelRunCalul = MakeClickLabel(this, "LabelRunCalul", QRect(176, 146, 113, 15));
  LabelRunCalul->setText(QStringLiteral("Run Calcul"));
  LabelRunCalul->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetBold(LabelRunCalul, true);
  SetTextColour(LabelRunCalul, look::kWhite);
  MakeOpaque(LabelRunCalul, look::kGreen);
  // Fills rows 144 and 145 above the caption label, which begins at 146, so that the two together
  // look like one green face.
  Label14 = MakeClickLabel(this, "Label14", QRect(176, 144, 113, 2));
  MakeOpaque(Label14, look::kGreen);
  ImageRpara = MakePicture(this, "ImageRpara", DrawImageRpara(), false);
  // Visible from the start because it belongs to the first operation, the one FormCreate selects.
  ImageRC = MakePicture(this, "ImageRC", DrawImageRC(), true);
  ImageRserie = MakePicture(this, "ImageRserie", DrawImageRserie(), false);

  ComboBoxTypeCalcul = MakeSelector<DropDownList>(this, "ComboBoxTypeCalcul", QRect(97, 2, 225, 22));
  // The order is fixed by the code that reads the index: OperationAt turns it into the operation
  // of the search, and ComboBoxTypeCalculChange into the drawing.
  ComboBoxTypeCalcul->addItems({QStringLiteral("ValA x ValB"),
                                QStringLiteral("(ValA x ValB) / (ValA + ValB)"),
                                QStringLiteral("ValA + ValB")});

  // Never shown: the core splits series files into lines itself.
  MemoTmp = new QPlainTextEdit(this);
  MemoTmp->setObjectName(QStringLiteral("MemoTmp"));
  MemoTmp->setGeometry(113, 98, 185, 25);
  MemoTmp->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoTmp->setPlainText(QStringLiteral("Utiliser pour charger la liste des serie...\n"));
  MemoTmp->setFocusPolicy(Qt::NoFocus);
  MemoTmp->hide();

  const auto make_group = [this](const char* name, int x, const QString& caption) {
    auto* group = new GroupPanel(caption, this);
    group->setObjectName(QString::fromLatin1(name));
    // Both groups are 161 wide. The first covers x = 1 to 161 and the second starts at 161, so
    // their borders share one column.
    group->setGeometry(x, 26, 161, 89);
    return group;
  };

  GroupBox1 = make_group("GroupBox1", 1, QStringLiteral("Valeur A:  "));
  Label3 = MakeLabel(GroupBox1, "Label3", 8, 16, QStringLiteral("Choix de la s\u00e9rie"));
  Label4 = MakeLabel(GroupBox1, "Label4", 8, 48, QStringLiteral("valeur entre:"));
  Label5 = MakeLabel(GroupBox1, "Label5", 32, 61, QStringLiteral("et:"));
  ComboBoxSerieA = MakeSelector<DropDownList>(GroupBox1, "ComboBoxSerieA", QRect(88, 12, 57, 22));
  ComboBoxUniteMinA = MakeUnitSelector(GroupBox1, "ComboBoxUniteMinA", QRect(123, 40, 33, 21));
  ComboBoxValAmin = MakeSelector<DropDownList>(GroupBox1, "ComboBoxValAmin", QRect(72, 40, 49, 22));
  ComboBoxValAmax = MakeSelector<DropDownList>(GroupBox1, "ComboBoxValAmax", QRect(72, 64, 49, 22));
  ComboBoxUniteMaxA = MakeUnitSelector(GroupBox1, "ComboBoxUniteMaxA", QRect(123, 65, 33, 21));

  EditVal = MakeSelector<QLineEdit>(this, "EditVal", QRect(81, 122, 41, 21));
  UseClassicStyle(EditVal);
  EditVal->setText(QStringLiteral("100u"));
  CSpinEditTolerance = MakeSelector<TCSpinEdit>(this, "CSpinEditTolerance", QRect(81, 146, 41, 22));
  // The tolerance is a whole percentage from 1 to 50.
  CSpinEditTolerance->SetRange(1, 50);
  CSpinEditTolerance->SetValue(10);

  GroupBox2 = make_group("GroupBox2", 161, QStringLiteral("Valeur B:  "));
  Label11 = MakeLabel(GroupBox2, "Label11", 8, 16, QStringLiteral("Choix de la s\u00e9rie"));
  Label12 = MakeLabel(GroupBox2, "Label12", 6, 48, QStringLiteral("valeur entre:"));
  Label13 = MakeLabel(GroupBox2, "Label13", 32, 61, QStringLiteral("et:"));
  ComboBoxSerieB = MakeSelector<DropDownList>(GroupBox2, "ComboBoxSerieB", QRect(88, 12, 57, 22));
  ComboBoxUniteMinB = MakeUnitSelector(GroupBox2, "ComboBoxUniteMinB", QRect(123, 40, 33, 21));
  ComboBoxValBmin = MakeSelector<DropDownList>(GroupBox2, "ComboBoxValBmin", QRect(72, 40, 49, 22));
  ComboBoxValBmax = MakeSelector<DropDownList>(GroupBox2, "ComboBoxValBmax", QRect(72, 64, 49, 22));
  ComboBoxUniteMaxB = MakeUnitSelector(GroupBox2, "ComboBoxUniteMaxB", QRect(123, 65, 33, 21));

  const QWidget* order[] = {ComboBoxTypeCalcul, ComboBoxSerieA,    ComboBoxUniteMinA,
                            ComboBoxValAmin,    ComboBoxValAmax,   ComboBoxUniteMaxA,
                            EditVal,            CSpinEditTolerance, ComboBoxSerieB,
                            ComboBoxUniteMinB,  ComboBoxValBmin,   ComboBoxValBmax,
                            ComboBoxUniteMaxB};
  // Qt chains the tab order pair by pair, so the pairs must be given from first to last: 13
  // controls make 12 links. The wanted value and the tolerance come between the two sides.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  }
  ComboBoxTypeCalcul->setFocus();

  // Until a frame is known, the client area stands for the whole window.
  Centre(QMargins());
}

void TForm1::Centre(const QMargins& frame) {
  const QScreen* screen = this->screen();
  // Without a screen there is nothing to centre on, and the window stays where it is.
  if (screen == nullptr) return;
  // The frame counts towards the size that is centred: margins of 4 at the left, right and bottom
  // and 30 at the top make the rectangle 8 wider and 34 higher than the client area.
  QRect outer(QPoint(0, 0), size().grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  // A window's position is that of its frame's top-left corner.
  move(outer.topLeft());
}

// Runs on show and on each move until the window system reports a frame, then centres once more
// with it. After that the window is left wherever the user drags it.
void TForm1::CentreFramed() {
  if (centred_framed_) return;
  const QWindow* handle = windowHandle();
  if (handle == nullptr || handle->frameMargins().isNull()) return;
  // Set before the move, because moving the window can raise moveEvent, which calls this method
  // again.
  centred_framed_ = true;
  Centre(handle->frameMargins());
}

// Runs a handler's body and turns a standard exception into an error box, since Qt does not
// support exceptions that escape through its event loop. Other exception types are not caught.
template <typename Body>
void TForm1::Guarded(Body&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorDisplayText(error.what()));
  }
}

void TForm1::ConnectHandlers() {
  // Only the user's choices reach the change handlers: `activated` is not raised when
  // the program selects an item.
  connect(ComboBoxSerieA, &QComboBox::activated, this, [this] { Guarded([this] { ComboBoxSerieAChange(); }); });
  connect(ComboBoxSerieB, &QComboBox::activated, this, [this] { Guarded([this] { ComboBoxSerieBChange(); }); });
  connect(ComboBoxTypeCalcul, &QComboBox::activated, this, [this] { Guarded([this] { ComboBoxTypeCalculChange(); }); });
  // All four parts get the same handlers, so a click or a movement on an edge counts as one on the
  // caption.
  for (ClickLabel* part : {Label8, Label7, LabelRunCalul, Label14}) {
    connect(part, &ClickLabel::clicked, this, [this] { Guarded([this] { LabelRunCalulClick(); }); });
    connect(part, &ClickLabel::pointerMoved, this, &TForm1::LabelRunCalulMouseMove);
  }
  connect(LabelLienSite, &ClickLabel::clicked, this, [this] { Guarded([this] { LabelLienSiteClick(); }); });
  connect(LabelLienSite, &ClickLabel::pointerMoved, this, &TForm1::LabelLienSiteMouseMove);
}

void TForm1::FormCreate() {
  // The first operation's drawing is already the visible one, so the change handler has nothing to
  // do here.
  const QSignalBlocker blocker(ComboBoxTypeCalcul);
  ComboBoxTypeCalcul->setCurrentIndex(0);
}

// Undoes both hover effects at once, as it cannot tell which control the pointer came from.
void TForm1::FormMouseMove() {
  SetBold(LabelLienSite, false);
  MakeOpaque(LabelRunCalul, look::kGreen);
  MakeOpaque(Label14, look::kGreen);
}

void TForm1::ComboBoxSerieAChange() { LoadSerie(Side::A); }
void TForm1::ComboBoxSerieBChange() { LoadSerie(Side::B); }

// Reloads one side: the chosen series becomes the side's candidate list, and both bound selectors
// get the same texts in the same order. That keeps a selector's index equal to the candidate's
// position, which the search request relies on.
void TForm1::LoadSerie(Side side) {
  DropDownList* const serie = side == Side::A ? ComboBoxSerieA : ComboBoxSerieB;
  DropDownList* const lower = side == Side::A ? ComboBoxValAmin : ComboBoxValBmin;
  DropDownList* const upper = side == Side::A ? ComboBoxValAmax : ComboBoxValBmax;
  CandidateList& candidates = side == Side::A ? workspace_.candidatesA : workspace_.candidatesB;

  // Clearing and refilling would otherwise signal index changes while the list and the selectors
  // disagree.
  const QSignalBlocker lower_blocker(lower);
  const QSignalBlocker upper_blocker(upper);
  // Emptied first, so that a failed load leaves them empty.
  lower->clear();
  upper->clear();
  candidates.clear();
  const int index = serie->currentIndex();
  // No selection, or an index beyond the known names, gives an empty name, which is still passed
  // to the loader.
  const std::string name = index >= 0 && static_cast<std::size_t>(index) < series_names_.size()
                               ? series_names_[static_cast<std::size_t>(index)]
                               : std::string();
  // The qualified name is needed because LoadSerie alone means this method. An exception leaves
  // from here, before anything is added to the selectors.
  candidates = brelune::LoadSerie(folder_, name, workspace_.separator).candidates;

  QStringList items;
  items.reserve(static_cast<qsizetype>(candidates.size()));
  for (const std::string& text : candidates) items << QString::fromStdString(text);
  lower->addItems(items);
  upper->addItems(items);
  if (!items.isEmpty()) {
    // The whole series is the starting range: nine candidates give index 0 below and index 8
    // above.
    lower->setCurrentIndex(0);
    upper->setCurrentIndex(static_cast<int>(items.size()) - 1);
  }
}

void TForm1::ComboBoxTypeCalculChange() {
  const int i = ComboBoxTypeCalcul->currentIndex();
  ImageRC->setVisible(i == 0);
  ImageRpara->setVisible(i == 1);
  // Takes every remaining index, -1 included, so exactly one drawing is visible whatever the
  // selection.
  ImageRserie->setVisible(i != 0 && i != 1);
}

void TForm1::LabelRunCalulClick() {
  ResultStore& store = workspace_.results;
  // Reset before anything can fail, so that a rejected value or an error does not leave the
  // previous run's count standing.
  store.ResultCount = 0;
  // The order the inputs are read in matters: the tolerance box rewrites a text that is
  // not an integer when it is read, so it is read only once the wanted value is accepted.
  const WantedValue wanted =
      ParseWantedValue(EditVal->text().toStdString(), workspace_.separator);
  if (wanted.rejected) {
    dialogs_.ShowMessage(this, QStringLiteral("       Erreur       "));
    return;
  }
  SearchRequest request;
  request.separator = workspace_.separator;
  request.tolerance = CSpinEditTolerance->Value();
  request.operation = OperationAt(ComboBoxTypeCalcul->currentIndex());
  // The order is lowest and highest unit, then lowest and highest candidate. The indexes go in as
  // chosen, without a check that the lower bound lies under the upper one. The list is passed by
  // address and stays in the workspace.
  request.a = SideRange{ComboBoxUniteMinA->SelectedIndex(), ComboBoxUniteMaxA->SelectedIndex(),
                        ComboBoxValAmin->currentIndex(), ComboBoxValAmax->currentIndex(),
                        &workspace_.candidatesA};
  request.b = SideRange{ComboBoxUniteMinB->SelectedIndex(), ComboBoxUniteMaxB->SelectedIndex(),
                        ComboBoxValBmin->currentIndex(), ComboBoxValBmax->currentIndex(),
                        &workspace_.candidatesB};

  switch (SearchPairs(wanted.value, request, store)) {
    case SearchOutcome::Rejected:  // not for a wanted value already read
    case SearchOutcome::NoMatch:
      dialogs_.ShowMessage(this, QStringLiteral("       Aucun r\u00e9sultat      "));
      break;
    case SearchOutcome::Found:
      // Without a results window the pairs found stay in the store and nothing is shown.
      if (FormResultat == nullptr) break;
      // The rows are put in order before the window appears, so each new calculation opens sorted
      // by result.
      FormResultat->SortByResultat();
      FormResultat->ShowForNewCalculation();
      break;
  }
}

// Recolours only the two labels of the green face; the silver and white edges stay. The teal lasts
// until the pointer crosses the bare background.
void TForm1::LabelRunCalulMouseMove() {
  MakeOpaque(LabelRunCalul, look::kTeal);
  MakeOpaque(Label14, look::kTeal);
}

void TForm1::LabelLienSiteClick() {
  dialogs_.OpenAddress(QUrl(QString::fromUtf8(kAuthorWebAddress)));
}

void TForm1::LabelLienSiteMouseMove() { SetBold(LabelLienSite, true); }

void TForm1::mouseMoveEvent(QMouseEvent* event) {
  // Only the bare background counts: movement over a control is the control's own.
  if (childAt(event->position().toPoint()) == nullptr) FormMouseMove();
  QWidget::mouseMoveEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Some window systems know the frame by now; for the others moveEvent tries again.
  CentreFramed();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Where the frame arrives after the window is shown, its first move says so.
  CentreFramed();
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // Replaces the separator read at construction, so the next wanted value and the next series
    // loaded are read with the new regional setting.
    workspace_.separator = platform::UserDecimalSeparator();
  }
  QWidget::changeEvent(event);
}

}  // namespace brelune::ui
