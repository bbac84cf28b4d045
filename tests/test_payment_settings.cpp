/*
 * Drives the payment settings window with simulated clicks and checks that its two path boxes and
 * the er.ini in the run directory agree. A test usually writes er.ini first, opens the window,
 * queues the answer to the coming file dialog, clicks, and then compares the boxes with the file.
 * The queue has to be filled before the click, because the dialog is answered while the click is
 * handled. The last tests look at the ordering window, which shows the stored picture, and at
 * dragging by the header.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

#include "app/program_values.h"
#include "harness.h"
#include "ini.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"

namespace {

class PaymentSettingsTest : public AppTest {
protected:
    QString ini_file() const { return run_dir() + "/er.ini"; }
    // Falls back to 无 when the section or key is absent, the same text the window shows for a path
    // that isn't set.
    QString stored(const QString& section) { return ReadIniValue(ini_file(), section, QStringLiteral("地址"), "无"); }
    QByteArray ini_bytes()
    {
        QFile file(ini_file());
        // A file that can't be opened gives the same empty array as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray gbk(const QString& text)
    {
        // GBK is not one of Qt's built-in encodings, so looking it up by name needs a Qt build
        // that supplies it, such as one with ICU.
        QStringEncoder encoder("GBK");
        return encoder.encode(text);
    }
    void write_ini(const QString& text) { write_file(QStringLiteral("er.ini"), gbk(text)); }

    窗口_设置* open_window() { return Window::Load<窗口_设置>(); }
};

TEST_F(PaymentSettingsTest, ShowsBothStoredPathsOrNone)
{
    auto* w = open_window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚添加菜品"));
    EXPECT_EQ(w->size(), QSize(481, 312));
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("无"));
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("无"));
    EXPECT_FALSE(QFile::exists(ini_file())); // reading creates nothing
    w->Close();

    // Only one of the two sections exists, so this opening shows that each box is filled
    // independently of the other.
    write_ini(QStringLiteral("[支付宝支付]\r\n地址=/home/店主/收款码/支付宝.png\r\n"));
    w = open_window();
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("无"));
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("/home/店主/收款码/支付宝.png"));
}

TEST_F(PaymentSettingsTest, EachOpenStoresOnlyItsOwnSection)
{
    // Both sections start with a path, so a write to the wrong one would show; the leading comment
    // line is there to prove that saving keeps the rest of the file.
    write_ini(QStringLiteral("; 收款码\r\n[微信支付]\r\n地址=/旧/微信.png\r\n[支付宝支付]\r\n地址=/旧/支付宝.png\r\n"));
    auto* w = open_window();

    dialogs.expect_file(QStringLiteral("/图片/新微信.png"));
    QTest::mouseClick(w->按钮_微信, Qt::LeftButton);
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("/图片/新微信.png"));
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("/旧/支付宝.png"));
    EXPECT_EQ(stored(QStringLiteral("微信支付")), QStringLiteral("/图片/新微信.png"));
    EXPECT_EQ(stored(QStringLiteral("支付宝支付")), QStringLiteral("/旧/支付宝.png"));

    dialogs.expect_file(QStringLiteral("/图片/新支付宝.png"));
    QTest::mouseClick(w->按钮_支付宝, Qt::LeftButton);
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("/图片/新支付宝.png"));
    EXPECT_EQ(stored(QStringLiteral("微信支付")), QStringLiteral("/图片/新微信.png"));
    EXPECT_EQ(stored(QStringLiteral("支付宝支付")), QStringLiteral("/图片/新支付宝.png"));
    // Still GBK with CR LF, as other programs read it.
    const QByteArray bytes = ini_bytes();
    EXPECT_TRUE(bytes.contains(gbk(QStringLiteral("地址=/图片/新微信.png\r\n"))));
    EXPECT_TRUE(bytes.startsWith(gbk(QStringLiteral("; 收款码\r\n"))));
}

TEST_F(PaymentSettingsTest, FirstChoiceCreatesTheFile)
{
    auto* w = open_window();
    dialogs.expect_file(run_dir() + "/码.png");
    QTest::mouseClick(w->按钮_支付宝, Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("支付宝支付")), run_dir() + "/码.png");
    EXPECT_EQ(stored(QStringLiteral("微信支付")), QStringLiteral("无"));
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("无"));
}

TEST_F(PaymentSettingsTest, CancelledDialogOrTypedTextChangesNothing)
{
    write_ini(QStringLiteral("[微信支付]\r\n地址=/旧/微信.png\r\n"));
    // Comparing raw bytes also catches a rewrite that leaves the values equal but alters layout or
    // encoding.
    const QByteArray before = ini_bytes();
    auto* w = open_window();

    dialogs.expect_file_cancelled();
    QTest::mouseClick(w->按钮_微信, Qt::LeftButton);
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("/旧/微信.png"));
    dialogs.expect_file_cancelled();
    QTest::mouseClick(w->按钮_支付宝, Qt::LeftButton);
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("无"));

    // Typing alone doesn't reach the file; a path is stored only when it is picked in the dialog.
    type_text(w->编辑框_支付宝, QStringLiteral("/手写.png"));
    EXPECT_EQ(ini_bytes(), before);
    // The next choice replaces what was typed.
    dialogs.expect_file(QStringLiteral("/选的.png"));
    QTest::mouseClick(w->按钮_支付宝, Qt::LeftButton);
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("/选的.png"));
    EXPECT_EQ(stored(QStringLiteral("支付宝支付")), QStringLiteral("/选的.png"));
}

TEST_F(PaymentSettingsTest, PathThatCannotBeStoredIsRefusedWithAMessage)
{
    write_ini(QStringLiteral("[微信支付]\r\n地址=/旧/微信.png\r\n"));
    const QByteArray before = ini_bytes();
    auto* w = open_window();
    // GBK has no emoji.
    dialogs.expect_file(QStringLiteral("/图片/😀.png"));
    dialogs.expect_message(QStringLiteral("二维码地址保存失败，路径未更改"));
    QTest::mouseClick(w->按钮_微信, Qt::LeftButton);
    // The box has to keep the old path too, or it would show one that er.ini doesn't hold.
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("/旧/微信.png"));
    EXPECT_EQ(ini_bytes(), before);
}

TEST_F(PaymentSettingsTest, UnreadableSettingsFileShowsNoneAndKeepsItsBoxes)
{
    // A directory in the file's place makes both reading and writing fail, even for a user whom
    // permission bits wouldn't stop.
    ASSERT_TRUE(QDir(run_dir()).mkdir(QStringLiteral("er.ini")));
    auto* w = open_window();
    EXPECT_EQ(w->编辑框1_微信二维码->content(), QStringLiteral("无"));
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("无"));
    dialogs.expect_file(QStringLiteral("/图片/码.png"));
    dialogs.expect_message(QStringLiteral("二维码地址保存失败，路径未更改"));
    QTest::mouseClick(w->按钮_支付宝, Qt::LeftButton);
    EXPECT_EQ(w->编辑框_支付宝->content(), QStringLiteral("无"));
    EXPECT_TRUE(QFileInfo(ini_file()).isDir());
}

TEST_F(PaymentSettingsTest, OrderingWindowShowsANewPictureFromItsNextOpening)
{
    db_path = database_file();
    const QByteArray old_picture = png_bytes(40, 40, Qt::red);
    const QByteArray new_picture = png_bytes(40, 40, Qt::blue);
    const QString old_path = write_file(QStringLiteral("旧码.png"), old_picture);
    const QString new_path = write_file(QStringLiteral("新码.png"), new_picture);
    // With no 支付宝支付 section, the other picture has to stay empty below.
    write_ini("[微信支付]\r\n地址=" + old_path + "\r\n");

    auto* ordering = Window::Load<窗口_点餐系统>();
    // Fatal on failure, since the later check for an unchanged picture means nothing unless the
    // old one was loaded.
    ASSERT_EQ(ordering->图片框_微信支付->picture(), old_picture);
    auto* w = open_window();
    dialogs.expect_file(new_path);
    QTest::mouseClick(w->按钮_微信, Qt::LeftButton);
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_设置>(), nullptr);
    // The open ordering window keeps the red picture although er.ini already names the blue one;
    // only the reload below picks it up.
    EXPECT_EQ(ordering->图片框_微信支付->picture(), old_picture);
    EXPECT_TRUE(ordering->图片框_支付宝->picture().isEmpty());

    ordering->Close();
    process_events();
    ordering = Window::Load<窗口_点餐系统>();
    EXPECT_EQ(ordering->图片框_微信支付->picture(), new_picture);
}

TEST_F(PaymentSettingsTest, HeaderDragsTheWindow)
{
    auto* w = open_window();
    // The point is relative to 图片框1, not to the window; no move is sent, so only the state between
    // press and release is checked.
    QTest::mousePress(w->图片框1, Qt::LeftButton, {}, QPoint(700, 12));
    EXPECT_TRUE(w->following_pointer());
    QTest::mouseRelease(w->图片框1, Qt::LeftButton, {}, QPoint(700, 12));
    EXPECT_FALSE(w->following_pointer());
}

} // namespace
