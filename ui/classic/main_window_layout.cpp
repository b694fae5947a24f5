// Where every control of the main window lies and how it looks: fixed pixel positions at
// 96 dots per inch, in creation order (a later control lies over an earlier one).
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <span>
#include <string_view>

#include "core/circuits/operation.h"
#include "core/text/prefix.h"
#include "ui/classic/classic_style.h"
#include "ui/classic/click_label.h"
#include "ui/classic/drawings.h"
#include "ui/classic/drop_down_list.h"
#include "ui/classic/group_panel.h"
#include "ui/classic/main_window.h"
#include "ui/classic/run_button.h"
#include "ui/classic/spin_edit.h"
#include "ui/common/app_icon.h"
#include "ui/common/look.h"
#include "ui/common/settings.h"

namespace brelune::ui {
namespace {

// A label takes the size of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  label->adjustSize();
  return label;
}

// Drawn unscaled from the frame's top-left corner: the frame cuts what lies beyond it.
QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& drawing, bool visible) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QString::fromLatin1(name));
  picture->setGeometry(192, 119, 81, 20);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setPixmap(drawing);
  picture->setVisible(visible);
  return picture;
}

template <typename Box>
Box* MakeSelector(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = new Box(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  box->setPalette(look::FieldPalette(box->palette(), look::kDarkGreen, look::kCaptionText));
  return box;
}

// The seven prefixes, nothing selected, showing the design text "µ".
UnitComboBox* MakeUnitSelector(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = MakeSelector<UnitComboBox>(parent, name, geometry);
  for (const std::string_view prefix : UnitPrefix) {
    box->addItem(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size())));
  }
  box->Select(-1);
  box->setEditText(QStringLiteral("\u00b5"));
  return box;
}

// The design names and the few positions in which side A and side B differ.
struct SideDesign {
  const char* group;
  int x;
  const char* caption;
  std::array<const char*, 3> labels;  // "Choix de la série", "valeur entre:", "et:"
  int between_x;                      // of "valeur entre:"
  const char* series;
  const char* unit_low;
  const char* value_low;
  const char* value_high;
  const char* unit_high;
};

constexpr SideDesign kSideA = {"GroupBox1",
                               1,
                               "Valeur A:  ",
                               {"Label3", "Label4", "Label5"},
                               8,
                               "ComboBoxSerieA",
                               "ComboBoxUniteMinA",
                               "ComboBoxValAmin",
                               "ComboBoxValAmax",
                               "ComboBoxUniteMaxA"};
constexpr SideDesign kSideB = {"GroupBox2",
                               161,
                               "Valeur B:  ",
                               {"Label11", "Label12", "Label13"},
                               6,
                               "ComboBoxSerieB",
                               "ComboBoxUniteMinB",
                               "ComboBoxValBmin",
                               "ComboBoxValBmax",
                               "ComboBoxUniteMaxB"};

SideControls MakeSide(QWidget* window, const SideDesign& d) {
  auto* group = new GroupPanel(QString::fromLatin1(d.caption), window);
  group->setObjectName(QString::fromLatin1(d.group));
  group->setGeometry(d.x, 26, 161, 89);
  MakeLabel(group, d.labels[0], 8, 16, QStringLiteral("Choix de la s\u00e9rie"));
  MakeLabel(group, d.labels[1], d.between_x, 48, QStringLiteral("valeur entre:"));
  MakeLabel(group, d.labels[2], 32, 61, QStringLiteral("et:"));
  SideControls side;
  side.series = MakeSelector<DropDownList>(group, d.series, QRect(88, 12, 57, 22));
  side.unit_low = MakeUnitSelector(group, d.unit_low, QRect(123, 40, 33, 21));
  side.value_low = MakeSelector<DropDownList>(group, d.value_low, QRect(72, 40, 49, 22));
  side.value_high = MakeSelector<DropDownList>(group, d.value_high, QRect(72, 64, 49, 22));
  side.unit_high = MakeUnitSelector(group, d.unit_high, QRect(123, 65, 33, 21));
  return side;
}

}  // namespace

void MainWindow::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Brelune (serie, parall\u00e8le...) V1-10"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(look::WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(look::kDarkGreen));
  palette.setColor(QPalette::WindowText, QColor(look::kCaptionText));
  setPalette(palette);
  setAutoFillBackground(true);
  // The background's own pointer movements restore the run button and the link.
  setMouseTracking(true);

  // Its silver edge's top-left corner; nothing else lies where the button does.
  run_button_ = new RunButton(this, QPoint(175, 143));
  MakeLabel(this, "Label2", 5, 6, QStringLiteral("Calcul \u00e0 effectuer:"));
  MakeLabel(this, "Label1", 9, 126, QStringLiteral("Valeur voulu:"));
  MakeLabel(this, "Label9", 9, 150, QStringLiteral("Resultat \u00e0 +/-"));
  MakeLabel(this, "Label10", 123, 150, QStringLiteral("%"));
  auto* credit = new QLabel(QString::fromUtf8(kCreditLine), this);
  credit->setObjectName(QStringLiteral("Label6"));
  credit->setFont(look::WindowFont(6));
  credit->move(29, 171);
  credit->adjustSize();
  link_ = new ClickLabel(this);
  link_->setObjectName(QStringLiteral("LabelLienSite"));
  link_->setGeometry(152, 170, 161, 13);
  link_->setText(QString::fromUtf8(kAuthorWebAddress));
  link_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  look::SetTextColour(link_, look::kOchre);
  // The atelier's link goes between the credit line and the author's link when the credit
  // line leaves room for its text; it moves nothing.
  {
    const QString text = QStringLiteral("atelier");
    const int left = credit->geometry().right() + 6;
    const int width = link_->fontMetrics().horizontalAdvance(text) + 2;
    if (left + width <= link_->geometry().left() - 4) {
      atelier_link_ = new ClickLabel(this);
      atelier_link_->setObjectName(QStringLiteral("LabelAtelier"));
      atelier_link_->setGeometry(left, 170, width, 13);
      atelier_link_->setText(text);
      atelier_link_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      look::SetTextColour(atelier_link_, look::kOchre);
    }
  }
  parallel_picture_ = MakePicture(this, "ImageRpara", DrawParallelCircuit(), false);
  product_picture_ = MakePicture(this, "ImageRC", DrawProductCircuit(), true);
  sum_picture_ = MakePicture(this, "ImageRserie", DrawSumCircuit(), false);

  operation_ = MakeSelector<DropDownList>(this, "ComboBoxTypeCalcul", QRect(97, 2, 225, 22));
  // The first item added becomes the selected one: the product, whose picture shows.
  QStringList captions;
  // The window offers the table's first rows only; the command line takes every row.
  for (const OperationRow* row : std::span(kOperations).first<kWindowOperationCount>()) {
    captions << QString::fromUtf8(row->caption.data(), static_cast<qsizetype>(row->caption.size()));
  }
  operation_->addItems(captions);

  side_a_ = MakeSide(this, kSideA);

  wanted_value_ = MakeSelector<QLineEdit>(this, "EditVal", QRect(81, 122, 41, 21));
  UseClassicStyle(wanted_value_);
  wanted_value_->setText(QStringLiteral("100u"));
  tolerance_ = MakeSelector<SpinEdit>(this, "CSpinEditTolerance", QRect(81, 146, 41, 22));
  tolerance_->SetRange(1, 50);
  tolerance_->SetValue(10);

  side_b_ = MakeSide(this, kSideB);

  QWidget* const order[] = {operation_,        side_a_.series,     side_a_.unit_low,
                            side_a_.value_low, side_a_.value_high, side_a_.unit_high,
                            wanted_value_,     tolerance_,         side_b_.series,
                            side_b_.unit_low,  side_b_.value_low,  side_b_.value_high,
                            side_b_.unit_high};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  operation_->setFocus();
}

}  // namespace brelune::ui
