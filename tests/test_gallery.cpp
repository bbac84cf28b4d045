// The gallery, run as a user runs it, pictures every window of the program at its size.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品修改.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "staff/窗口_员工信息.h"
#include "staff/窗口_添加员工.h"
#include "tables/窗口_修改餐座.h"
#include "tables/窗口_创建餐座.h"

namespace {

// The name is both the label in a failure and the base name of the PNG that the gallery writes.
struct Expected {
    QString name;
    QSize size;
};

// Builds the window just to ask its size, so a changed layout needs no new numbers here.
template <class T>
Expected window_named(const QString& name)
{
    const T window;
    return {name, window.size()};
}

// Many colours: text, pictures and frames were drawn, not an empty surface.
int distinct_colours(const QImage& image)
{
    QSet<QRgb> colours;
    // Every second pixel in both directions is enough for a lower bound and costs a quarter of the
    // work.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(Gallery, WritesOneFilledPicturePerWindowAtTheWindowsSize)
{
    const QList<Expected> windows = {
        window_named<窗口_餐饮管理>(QStringLiteral("窗口_餐饮管理")),
        window_named<窗口_创建餐座>(QStringLiteral("窗口_创建餐座")),
        window_named<窗口_修改餐座>(QStringLiteral("窗口_修改餐座")),
        window_named<窗口_菜品管理>(QStringLiteral("窗口_菜品管理")),
        window_named<窗口_菜品添加>(QStringLiteral("窗口_菜品添加")),
        window_named<窗口_菜品修改>(QStringLiteral("窗口_菜品修改")),
        window_named<窗口_分类设置>(QStringLiteral("窗口_分类设置")),
        window_named<窗口_点餐系统>(QStringLiteral("窗口_点餐系统")),
        window_named<窗口_设置>(QStringLiteral("窗口_设置")),
        window_named<窗口_员工信息>(QStringLiteral("窗口_员工信息")),
        window_named<窗口_添加员工>(QStringLiteral("窗口_添加员工")),
    };
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());

    QProcess gallery;
    // GALLERY has to be a string literal set by the build, since QStringLiteral is applied to it
    // directly.
    gallery.start(QStringLiteral(GALLERY), {output.path()});
    // Also false if the program could not be started, so the exit checks below concern a process
    // that really ran.
    ASSERT_TRUE(gallery.waitForFinished(120000));
    // A crash is told by the exit status; the exit code means something only after a normal exit.
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

    for (const Expected& window : windows) {
        SCOPED_TRACE(window.name.toStdString());
        const QImage picture(output.filePath(window.name + QStringLiteral(".png")));
        // A missing or unreadable file gives a null image, and its size and colours would say
        // nothing more, so the test stops here.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), window.size);
        // A blank surface has one colour, and a few flat areas stay well under this bound.
        EXPECT_GT(distinct_colours(picture), 16);
    }
    // The further page of the ordering window's tab control.
    EXPECT_FALSE(QImage(output.filePath(QStringLiteral("窗口_点餐系统_会员消费.png"))).isNull());
}

TEST(Gallery, WithoutAFolderTellsHowToRunIt)
{
    QProcess gallery;
    gallery.start(QStringLiteral(GALLERY), {});
    ASSERT_TRUE(gallery.waitForFinished(60000));
    // Code 2 sets a wrong call apart from the 0 of a successful run.
    EXPECT_EQ(gallery.exitCode(), 2);
    EXPECT_TRUE(gallery.readAllStandardError().contains("usage: gallery OUTPUT_DIR"));
}

} // namespace
