#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/scan/search.h"
#include "ui/classic/frame_known.h"
#include "ui/classic/workspace.h"

class QLabel;
class QLineEdit;

namespace brelune::ui {

class ClickLabel;
class Dialogs;
class DropDownList;
class ResultsWindow;
class RunButton;
class SpinEdit;
class UnitComboBox;

// The five selectors of one side of the search (A or B), inside the side's group box.
struct SideControls {
  DropDownList* series = nullptr;      // the series file the side's values come from
  UnitComboBox* unit_low = nullptr;    // the lowest unit prefix
  DropDownList* value_low = nullptr;   // the lowest list value
  DropDownList* value_high = nullptr;  // the highest list value
  UnitComboBox* unit_high = nullptr;   // the highest unit prefix

  // The prefixes and list values the selectors choose, over the side's candidates.
  SideRange Range(const CandidateList& candidates) const;
};

// The main window: the operation, for each side a series, a range of values and a range
// of unit prefixes, the wanted value and the tolerance. The run button starts a
// calculation; its matches open in the results window, "no match" and a refused suffix
// in a message dialog, any other error in the error display.
//
// Glossary: the design's names, kept as the Qt object names of the controls.
//   Form1                   this window
//   ComboBoxTypeCalcul      operation_            the operation selector
//   ImageRC                 product_picture_      shown for A x B
//   ImageRpara              parallel_picture_     shown for (A x B) / (A + B)
//   ImageRserie             sum_picture_          shown for A + B
//   GroupBox1, GroupBox2    the group boxes of side A and side B (no member)
//   ComboBoxSerieA/B        side_?.series
//   ComboBoxValAmin/Bmin    side_?.value_low
//   ComboBoxValAmax/Bmax    side_?.value_high
//   ComboBoxUniteMinA/B     side_?.unit_low
//   ComboBoxUniteMaxA/B     side_?.unit_high
//   EditVal                 wanted_value_         the wanted value as typed
//   CSpinEditTolerance      tolerance_            the tolerance in percent
//   Label8, Label7,         run_button_           the four labels drawing the run button
//     LabelRunCalul, Label14
//   LabelLienSite           link_                 the author's web address
//   (none)                  atelier_link_         opens the atelier, where the bottom row
//                                                 has room for it
//   FormResultat            results_window_       the results window
//   Label1 … Label6, Label9 … Label13             the captions (no member)
//   MemoTmp                 none: the core splits series files into lines itself
// and the design's handlers, named here for what they do:
//   FormMouseMove             ClearPointerFeedback
//   ComboBoxSerieAChange      ReloadSeries(Side::A)
//   ComboBoxSerieBChange      ReloadSeries(Side::B)
//   ComboBoxTypeCalculChange  ShowOperationPicture
//   LabelRunCalulClick        RunCalculation
//   LabelRunCalulMouseMove    HighlightRunButton
//   LabelLienSiteClick        OpenAuthorPage
//   LabelLienSiteMouseMove    HighlightLink
//   FormCreate                none: the operation selector starts on its first item
// Beyond the design, one touch that moves nothing: Ctrl+T and the small link "atelier"
// ask for the atelier window (atelierRequested), which whoever started the windows opens.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 328;
  static constexpr int kClientHeight = 187;

  // Builds every control and the (hidden) results window, lists the series of `folder`,
  // selects the first series and the prefix "k" on both sides and loads both sides. Raises
  // Error when that fails; the window is then not to be shown. `workspace`, `folder` and
  // `dialogs` must outlive the window.
  MainWindow(Workspace& workspace, const SeriesFolder& folder, Dialogs& dialogs,
             QWidget* parent = nullptr);

 signals:
  // Ctrl+T or the link "atelier": the user wants the atelier window.
  void atelierRequested();

 protected:
  // Movement over the bare background, where no control lies, clears the pointer feedback.
  void mouseMoveEvent(QMouseEvent* event) override;
  // A change of the regional settings brings a new decimal separator.
  void changeEvent(QEvent* event) override;
  // The window is centred on the desktop once its frame is known, on either event.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  enum class Side { A, B };

  // Creates and places every control (main_window_layout.cpp).
  void CreateControls();
  void ConnectHandlers();
  // Centres the window, `frame` being the frame around its client area.
  void Centre(const QMargins& frame);

  // Searches with what the controls say and shows the outcome: the results window, the
  // "Erreur" or "Aucun résultat" dialog. Changes no control.
  void RunCalculation();
  // Loads the series the side's selector names and lists its candidates in both value
  // selectors of the side, from the first to the last. They are emptied first, so a load
  // that fails leaves them empty.
  void ReloadSeries(Side side);
  // Shows the one picture of the circuit that combines A and B this way.
  void ShowOperationPicture(Operation operation);
  // The pointer feedback: set by movement over the run button or the link, cleared only
  // by movement over the bare background.
  void HighlightRunButton();
  void HighlightLink();
  void ClearPointerFeedback();
  // Hands the author's web address to the desktop.
  void OpenAuthorPage();

  // Runs a handler's body; an error ends only the handler and is shown.
  template <typename Body>
  void Guarded(Body&& body);

  // The candidate lists, the result store, the decimal separator and the search's memory.
  Workspace& workspace_;
  const SeriesFolder& folder_;
  Dialogs& dialogs_;
  // The series names as listed; the series selectors' item n stands for name n.
  std::vector<std::string> series_names_;
  FrameKnown frame_known_;

  DropDownList* operation_ = nullptr;
  QLabel* product_picture_ = nullptr;
  QLabel* parallel_picture_ = nullptr;
  QLabel* sum_picture_ = nullptr;
  SideControls side_a_;
  SideControls side_b_;
  QLineEdit* wanted_value_ = nullptr;
  SpinEdit* tolerance_ = nullptr;
  RunButton* run_button_ = nullptr;
  ClickLabel* link_ = nullptr;
  ClickLabel* atelier_link_ = nullptr;
  ResultsWindow* results_window_ = nullptr;
};

}  // namespace brelune::ui
