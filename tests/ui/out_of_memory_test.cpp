// Memory running out in a search: both windows say so in French, as the command line does,
// and keep what they showed. The failure is made here: this program's operator new throws
// std::bad_alloc once when armed.
#include <QLabel>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "atelier_fixture.h"
#include "tests/support/plain_allocation.h"
#include "ui/atelier/results_model.h"
#include "ui/atelier/task_form.h"
#include "window_fixture.h"

namespace {

// The next allocation on the main thread fails.
std::atomic<bool> fail_next_on_main{false};
// The next allocation of at least kLarge bytes, on any thread, fails: a search's tables are
// that large, Qt's own allocations while the test waits are not.
std::atomic<bool> fail_next_large{false};
constexpr std::size_t kLarge = std::size_t{4} << 20;
std::thread::id main_thread;

void* Allocate(std::size_t size, std::size_t alignment) {
  if (fail_next_large.load(std::memory_order_relaxed) && size >= kLarge &&
      fail_next_large.exchange(false)) {
    throw std::bad_alloc();
  }
  if (fail_next_on_main.load(std::memory_order_relaxed) &&
      std::this_thread::get_id() == main_thread && fail_next_on_main.exchange(false)) {
    throw std::bad_alloc();
  }
  return brelune::testing_support::PlainAllocation(size, alignment);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
// The nothrow forms too (the standard library's temporary buffers use them), so that every
// block this program frees is one it made.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, static_cast<std::size_t>(a));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, static_cast<std::size_t>(a));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace brelune::ui {

class OutOfMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    main_thread = std::this_thread::get_id();
    test::QuietOffscreenWarnings();
  }

  void theClassicWindowSaysItInFrench() {
    test::SeriesDir dir;
    dir.Write("E12.lst", test::kE12);
    test::Windows w(dir.Path());
    QVERIFY(w.Show());
    test::TypeInto(w.c.EditVal, "1e4M");
    const QMap<QString, QString> before = test::ControlStates(*w.form);

    // The run's first allocation fails, inside the calculation.
    fail_next_on_main = true;
    emit w.c.LabelRunCalul->clicked();
    QVERIFY(!fail_next_on_main);
    QCOMPARE(w.dialogs.shown, QStringList{"error:Mémoire insuffisante."});
    QCOMPARE(test::ControlStates(*w.form), before);

    // Memory back: the same run gives its results.
    w.dialogs.shown.clear();
    emit w.c.LabelRunCalul->clicked();
    QCOMPARE(w.dialogs.shown, QStringList{"results"});
  }

  void theAtelierKeepsItsRowsAndSaysWhy() {
    atelier::test::Atelier atelier;
    atelier::TaskPage* page = atelier.Page(atelier::Task::Network);
    QVERIFY(atelier::test::WaitForAnswer(page));
    const auto rows = atelier::test::ShownRows(page);
    QVERIFY(!rows.empty());

    // A search whose tables are large: the first of them cannot be had.
    atelier::TaskFields large = atelier::DefaultFields(atelier::Task::Network);
    large.series = "E192";
    large.range_a = {"1m", "1M"};
    large.parts = 4;
    fail_next_large = true;
    page->form()->SetFields(large);
    page->SearchNow();
    QTRY_VERIFY_WITH_TIMEOUT(!page->problem()->isHidden(), 20000);
    QVERIFY(!fail_next_large);
    QVERIFY2(page->problem()->text().startsWith("Mémoire insuffisante"),
             qPrintable(page->problem()->text()));
    // The last rows stay, dimmed.
    QCOMPARE(atelier::test::ShownRows(page), rows);
    QVERIFY(page->Dimmed());
  }
};

}  // namespace brelune::ui

QTEST_MAIN(brelune::ui::OutOfMemoryTest)
#include "out_of_memory_test.moc"
