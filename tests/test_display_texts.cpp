// Texts from the database and the keyboard are shown exactly as typed wherever the program
// shows them: never read as markup, and nothing named in them is loaded.

#include <QHelpEvent>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "harness.h"

namespace {

// A FIFO offered as a picture path. A reader that opens it would wait for a writer for good;
// here every opening is noticed and let go at once, so that the fault fails the test instead of
// hanging it.
class WatchedFifo {
public:
    explicit WatchedFifo(const QString& path) : path_(path.toStdString())
    {
        created_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watcher_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                // Succeeds only while someone has the FIFO open for reading.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~WatchedFifo()
    {
        watcher_.request_stop();
        watcher_.join();
        ::unlink(path_.c_str());
    }
    bool created() const { return created_; }
    bool opened() const { return opened_; }

private:
    std::string path_;
    bool created_ = false;
    std::atomic<bool> opened_ = false;
    std::jthread watcher_;
};

struct HostileText {
    const char* what;
    QString (*make)(const QString& fifo);
};

const HostileText kHostileTexts[] = {
    {"markup", [](const QString&) { return QStringLiteral("<u>汤</u>"); }},
    {"entities", [](const QString&) { return QStringLiteral("&lt;b&gt;鱼&amp;肉"); }},
    {"picture from a FIFO", [](const QString& fifo) { return "<img src=" + fifo + '>'; }},
    {"very long line", [](const QString&) { return "<b>" + QString(4000, u'长') + QString(4000, u'W') + "</b>"; }},
    {"blanks", [](const QString&) { return QStringLiteral("  红烧   鱼  "); }},
    {"outside GBK", [](const QString&) { return QStringLiteral("한글 😀 𠀀"); }},
};

class DisplayTextTest : public AppTest, public ::testing::WithParamInterface<HostileText> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
        fifo_.emplace(run_dir() + "/picture.fifo");
        ASSERT_TRUE(fifo_->created());
        typed_ = GetParam().make(run_dir() + "/picture.fifo");
    }
    void TearDown() override
    {
        EXPECT_FALSE(fifo_->opened()) << "the FIFO named in the text was opened";
        AppTest::TearDown();
        fifo_.reset();
    }

    // A label draws its text as typed only when it does not read it as markup (QLabel reads
    // automatic text as markup when it looks like some). Drawing it lays the text out, which
    // is when markup would load what it names.
    void expect_shown_as_typed(QLabel* label, const QString& typed)
    {
        EXPECT_EQ(label->text(), typed);
        const bool plain = label->textFormat() == Qt::PlainText
                           || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        EXPECT_TRUE(plain) << "read as markup: " << label->text().left(80).toStdString();
        label->grab();
    }

    void left_click_item(ListView* list, int row)
    {
        QTRY_VERIFY(!list->item_rect(row).isEmpty());
        QWidget* viewport = list->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(list, list->item_rect(row).center()));
    }

    // Shows the item's tool tip as the pointer resting on it does; gives the text it reads.
    QString shown_tool_tip(ListView* list, int row)
    {
        if (!QTest::qWaitFor([&] { return !list->item_rect(row).isEmpty(); })) {
            ADD_FAILURE() << "the item is not laid out";
            return {};
        }
        QWidget* viewport = list->view()->viewport();
        const QPoint at = viewport->mapFrom(list, list->item_rect(row).center());
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        QTextDocument document;
        document.setHtml(QToolTip::text());
        process_events(); // draws the tip
        QToolTip::hideText();
        return document.toPlainText();
    }

    QString typed_;

private:
    std::optional<WatchedFifo> fifo_;
};

TEST_P(DisplayTextTest, BoardCaptionAndItsToolTip)
{
    insert_row(QStringLiteral("座子"), {png_bytes(100, 100), typed_, QStringLiteral("1")});
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    ListView* board = main->超级列表框_菜单;
    ASSERT_EQ(board->GetItemCount(), 1);
    EXPECT_EQ(board->GetItemText(0), seat_caption(typed_, QStringLiteral("1")));
    EXPECT_EQ(shown_tool_tip(board, 0), seat_caption(typed_, QStringLiteral("1")));
    main->grab();
}

TEST_P(DisplayTextTest, DishDetails)
{
    insert_row(QStringLiteral("菜谱"), {png_bytes(100, 100), typed_, typed_, QVariant(), typed_, QStringLiteral("热菜")});
    auto* w = Window::Load<窗口_菜品管理>();
    ASSERT_EQ(w->超级列表框1->GetItemCount(), 1);
    EXPECT_EQ(shown_tool_tip(w->超级列表框1, 0), typed_);
    left_click_item(w->超级列表框1, 0);
    expect_shown_as_typed(w->透明_名称, typed_);
    expect_shown_as_typed(w->透明_价格, typed_ + QStringLiteral("元"));
    expect_shown_as_typed(w->透明_类型, typed_);
    w->grab();
}

TEST_P(DisplayTextTest, AddDishPreviews)
{
    insert_row(QStringLiteral("分类设置"), {QVariant(), QStringLiteral("热菜")});
    insert_row(QStringLiteral("分类设置"), {QVariant(), typed_});
    auto* w = Window::Load<窗口_菜品添加>();
    // Typing key by key lays the preview out again at every key: the long line is pasted.
    if (typed_.size() > 100) {
        w->编辑框_名称->set_content(typed_);
        w->编辑框_价格->set_content(typed_);
    } else {
        type_text(w->编辑框_名称, typed_);
        type_text(w->编辑框_价格, typed_);
    }
    expect_shown_as_typed(w->透明_名称, typed_);
    expect_shown_as_typed(w->透明_价格, typed_);
    EXPECT_EQ(w->组合框_分类->content(), typed_);
    expect_shown_as_typed(w->透明_类型, typed_);
    w->grab();
}

// The real message box, as the add-employee form's success message joins in the typed name.
TEST_P(DisplayTextTest, MessageBox)
{
    dialogs.uninstall();
    const QString message = "此" + typed_ + "员工添加成功";
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) expect_shown_as_typed(label, message);
        else ADD_FAILURE() << "the message box has no text label";
        box->grab();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBox(message), IDOK);
    EXPECT_TRUE(seen);
    dialogs.install();
}

INSTANTIATE_TEST_SUITE_P(HostileTexts, DisplayTextTest, ::testing::ValuesIn(kHostileTexts),
                         [](const ::testing::TestParamInfo<HostileText>& info) {
                             QString name = QString::fromUtf8(info.param.what);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

} // namespace
