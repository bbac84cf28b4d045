/*
 * Fills a run directory step by step, and the order matters: the database file and its base tables
 * come first, then the dining tables with their order tables, the categories, the dishes, one
 * stored order, the employees and finally the QR pictures with their er.ini entries. Pictures are
 * painted in code, so no image files are needed as input. Rows of the base tables go through
 * fill_table, which commits one table at a time, and add_row, which places values by column
 * position. The first failing step sets the error text and ends the work, leaving the earlier
 * steps in place.
 */
#include "sample_data.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

#include "db.h"
#include "ini.h"
#include "ordering/order_store.h"
#include "ordering/qr_settings.h"
#include "schema.h"
#include "tables/order_table.h"

namespace {

// `name` and `number` are stored in columns 1 and 2 of 座子; `cloth` is used only for painting the
// picture.
struct DiningTable {
    QString name;
    QString number;
    QColor cloth;
};

// The four texts are stored in 菜谱, while `food` only colours the picture. The price is text
// because its column is.
struct Dish {
    QString name;
    QString price;
    QString type;
    QString category;
    QColor food;
};

// Used for the rows of 分类设置, for the category of each dish and for the choice of background in
// dish_picture, so the spellings cannot drift apart.
const QString kHotDishes = QStringLiteral("热菜");
const QString kColdDishes = QStringLiteral("凉菜");

// Encodes in memory, because the result goes into a BLOB column and not into a file.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A round table with four chairs seen from above, its number on the cloth.
QByteArray table_picture(const DiningTable& table)
{
    QImage image(290, 202, QImage::Format_RGB32);
    image.fill(QColor(0xf3, 0xea, 0xd8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8b, 0x5a, 0x2b));
    // The chairs are painted before the cloth, which then covers their inner edges: the top chair
    // reaches down to y = 42, while the cloth begins at y = 31.
    for (const QPoint chair : {QPoint(145, 22), QPoint(145, 180), QPoint(55, 101), QPoint(235, 101)})
        painter.drawEllipse(chair, 24, 20);
    painter.setBrush(table.cloth);
    painter.drawEllipse(QPoint(145, 101), 80, 70);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(56);
    font.setBold(true);
    painter.setFont(font);
    // This rectangle is the bounding box of the cloth (145 - 80 = 65, 101 - 70 = 31, 160 by 140),
    // so the number is centred on it.
    painter.drawText(QRect(65, 31, 160, 140), Qt::AlignCenter, table.number);
    return encoded(image, "JPEG");
}

// A plate with the dish's colour on it, exactly 100 x 100 as the dish windows require.
QByteArray dish_picture(const Dish& dish)
{
    QImage image(100, 100, QImage::Format_RGB32);
    // Red marks a hot dish; a dish of any other category gets green.
    image.fill(dish.category == kHotDishes ? QColor(0xc8, 0x3c, 0x2c) : QColor(0x3c, 0x8c, 0x5a));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(50, 50), 42, 42);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dish.food);
    painter.drawEllipse(QPoint(50, 50), 26, 22);
    return encoded(image, "PNG");
}

// A head and shoulders on a coloured ground.
QByteArray staff_photo(QColor ground)
{
    QImage image(202, 202, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3a, 0x3a, 0x4a));
    // The centre lies below the bottom edge of the picture, so only the top of this ellipse shows,
    // as shoulders. The head is painted afterwards, above it.
    painter.drawEllipse(QPoint(101, 210), 80, 70);
    painter.setBrush(QColor(0xf0, 0xc8, 0xa0));
    painter.drawEllipse(QPoint(101, 90), 40, 48);
    return encoded(image, "JPEG");
}

// Something that looks like a QR code: three finder squares and modules from a fixed seed.
QImage qr_picture(quint32 seed, QColor ink)
{
    constexpr int modules = 25;
    constexpr int module = 8;
    constexpr int quiet = 2;
    // 25 modules plus a quiet margin of 2 on both sides, at 8 pixels each, give 232 by 232 pixels.
    QImage image((modules + 2 * quiet) * module, (modules + 2 * quiet) * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const auto cell = [&](int x, int y) {
        painter.drawRect((quiet + x) * module, (quiet + y) * module, module, module);
    };
    const auto in_finder = [](int x, int y) {
        // Each reserved corner is 8 modules wide: the 7 of the finder square and one that stays
        // white as a separator. The bottom right corner is not reserved, so ordinary modules fill
        // it.
        const bool left = x < 8, top = y < 8, right = x >= modules - 8, bottom = y >= modules - 8;
        return (left && top) || (right && top) || (left && bottom);
    };
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The unsigned product wraps at 32 bits, which is well defined, so a seed gives the
            // same pattern on every run. The choice uses bit 28 because the low bits of such a
            // generator repeat after a few steps. The seed also advances for cells inside the
            // finders.
            seed = seed * 1664525u + 1013904223u;
            if (!in_finder(x, y) && (seed >> 28) % 2 == 1) cell(x, y);
        }
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(modules - 7, 0), QPoint(0, modules - 7)}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // `ring` is the distance to the nearest edge of the 7 by 7 square. Ring 0 is the
                // dark frame, ring 1 stays white, and rings 2 and 3 form the dark 3 by 3 centre:
                // (1, 4) gives 1 and is skipped, (3, 3) gives 3 and is painted.
                const int ring = std::min({x, y, 6 - x, 6 - y});
                if (ring != 1) cell(corner.x() + x, corner.y() + y);
            }
        }
    }
    return image;
}

void set_error(QString* error, const QString& text)
{
    if (error != nullptr) *error = text;
}

// A new row: `picture` (when given) in column 0, `texts` from column 1 on.
bool add_row(Recordset& recordset, const std::optional<QByteArray>& picture, const QStringList& texts)
{
    recordset.AddNew();
    // Without a picture, column 0 is left unwritten. After the first failed write the remaining
    // texts are skipped and Update is not called.
    bool written = !picture || recordset.WriteBytesField(0, *picture) == 1;
    for (int i = 0; i < int(texts.size()); ++i) written = written && recordset.WriteTextField(i + 1, texts[i]) == 1;
    return written && recordset.Update() == 1;
}

// Adds the rows to `table` in one transaction.
template <class Row>
bool fill_table(DbConnection& connection, const QString& table, const QList<Row>& rows,
                const std::function<bool(Recordset&, const Row&)>& add)
{
    Recordset recordset;
    recordset.SetConnection(connection);
    Transaction transaction(connection);
    // The transaction is begun before the table is opened, and a return on failure never reaches
    // the commit.
    if (!transaction.active() || recordset.Open(table, 2) != 1) return false;
    for (const Row& row : rows)
        if (!add(recordset, row)) return false;
    recordset.Close();
    return transaction.commit();
}

// The er.ini entry is written only after the picture was saved, so it does not name a file that
// could not be written. The entry holds `dir` as passed in, so it does not follow a folder that is
// moved later.
bool write_qr_file(const QString& dir, const QString& section, const QString& file, quint32 seed, QColor ink)
{
    const QString path = dir + '/' + file;
    return qr_picture(seed, ink).save(path, "PNG") && WriteIniValue(dir + QStringLiteral("/er.ini"), section,
                                                                    kQrPathKey, path) == 1;
}

} // namespace

bool make_sample_run_directory(const QString& dir, QString* error)
{
    // Despite its extension this is an SQLite file. A file of this name already in `dir` makes the
    // next call fail.
    const QString database = dir + QStringLiteral("/ffvbbvc.mdb");
    if (!create_base_tables(database, error)) return false;
    DbConnection connection;
    if (connection.Open(database, QString()) != 1) {
        set_error(error, QStringLiteral("cannot open %1").arg(database));
        return false;
    }

    const QList<DiningTable> tables = {
        {QStringLiteral("靠窗一号"), kSampleOrderedTable, QColor(0xb2, 0x22, 0x22)},
        {QStringLiteral("大厅二号"), QStringLiteral("2"), QColor(0x1e, 0x6f, 0xa8)},
        {QStringLiteral("包间三号"), QStringLiteral("3"), QColor(0x2e, 0x8b, 0x57)},
        {QStringLiteral("露台四号"), QStringLiteral("4"), QColor(0xd2, 0x8a, 0x1e)},
    };
    // The row type is spelled out because a template cannot deduce it from a lambda passed for a
    // std::function parameter.
    if (!fill_table<DiningTable>(connection, QStringLiteral("座子"), tables, [](Recordset& rows, const DiningTable& t) {
            return add_row(rows, table_picture(t), {t.name, t.number});
        })) {
        set_error(error, QStringLiteral("cannot store the dining tables"));
        return false;
    }
    for (const DiningTable& table : tables) {
        if (!make_order_table(connection, table.number)) {
            set_error(error, QStringLiteral("cannot make the order table of %1").arg(table.number));
            return false;
        }
    }

    const QStringList categories = {kHotDishes, kColdDishes};
    // A category has no picture, so column 0, 字段0, stays unwritten and the name goes to column 1.
    if (!fill_table<QString>(connection, QStringLiteral("分类设置"), categories,
                             [](Recordset& rows, const QString& name) { return add_row(rows, std::nullopt, {name}); })) {
        set_error(error, QStringLiteral("cannot store the categories"));
        return false;
    }

    const QList<Dish> dishes = {
        {kSampleDish, QStringLiteral("28"), QStringLiteral("中"), kHotDishes, QColor(0xe0, 0x7b, 0x39)},
        {QStringLiteral("红烧肉"), QStringLiteral("45"), QStringLiteral("大"), kHotDishes, QColor(0x8b, 0x2e, 0x16)},
        {QStringLiteral("麻婆豆腐"), QStringLiteral("18"), QStringLiteral("小"), kHotDishes, QColor(0xcc, 0x44, 0x22)},
        {QStringLiteral("拍黄瓜"), QStringLiteral("12"), QStringLiteral("小"), kColdDishes, QColor(0x5c, 0xa0, 0x3c)},
        {QStringLiteral("凉拌木耳"), QStringLiteral("16"), QStringLiteral("中"), kColdDishes, QColor(0x30, 0x28, 0x24)},
        {QStringLiteral("皮蛋豆腐"), QStringLiteral("15"), QStringLiteral("中"), kColdDishes, QColor(0x6b, 0x5a, 0x3a)},
    };
    // Texts are placed by position, so the empty one holds the place of column 3 and keeps the
    // type in column 4 and the category in column 5.
    if (!fill_table<Dish>(connection, QStringLiteral("菜谱"), dishes, [](Recordset& rows, const Dish& d) {
            // Column 3 is never written by the program.
            return add_row(rows, dish_picture(d), {d.name, d.price, QString(), d.type, d.category});
        })) {
        set_error(error, QStringLiteral("cannot store the dishes"));
        return false;
    }

    // Stored as the ordering window stores an order.
    const QList<OrderLine> order = {
        {kSampleDish, QStringLiteral("28"), QStringLiteral("2")},
        {QStringLiteral("拍黄瓜"), QStringLiteral("12"), QStringLiteral("1")},
        {QStringLiteral("红烧肉"), QStringLiteral("45"), QStringLiteral("1")},
    };
    // The names and prices in `order` repeat those in `dishes` (28, 12 and 45) with nothing tying
    // them together; a price changed in one list must be changed in the other.
    Recordset order_rows;
    if (store_order(connection, order_rows, database, order_table_name(kSampleOrderedTable), order)
        != OrderAccess::Done) {
        set_error(error, QStringLiteral("cannot store the order"));
        return false;
    }

    struct Employee {
        QStringList texts; // columns 1 to 18
        QColor ground;
    };
    // The list follows the column order of 员工信息, so a text left out would shift all later ones by
    // a column. `phone` appears twice, for columns 15 and 16; the number and job then land in 17
    // and 18.
    const auto employee = [](const QString& name, const QString& sex, const QString& number, const QString& job,
                             const QString& phone, QColor ground) {
        return Employee{{name, sex, QStringLiteral("汉族"), QStringLiteral("170"), QStringLiteral("群众"),
                         QStringLiteral("高中"), QStringLiteral("健康"), QStringLiteral("A"), QStringLiteral("未婚"),
                         QStringLiteral("市第一中学"), QStringLiteral("烹饪"), QStringLiteral("110101199001010011"),
                         QStringLiteral("北京市东城区"), QStringLiteral("北京市西城区"), phone, phone, number, job},
                        ground};
    };
    const QList<Employee> staff = {
        employee(QStringLiteral("张伟"), QStringLiteral("男"), QStringLiteral("001"), QStringLiteral("厨师"),
                 QStringLiteral("13000000001"), QColor(0x9f, 0xc5, 0xe8)),
        employee(QStringLiteral("李娜"), QStringLiteral("女"), QStringLiteral("002"), QStringLiteral("服务员"),
                 QStringLiteral("13000000002"), QColor(0xf4, 0xc7, 0xc3)),
        employee(QStringLiteral("王芳"), QStringLiteral("女"), QStringLiteral("003"), QStringLiteral("收银员"),
                 QStringLiteral("13000000003"), QColor(0xc9, 0xe4, 0xb4)),
    };
    if (!fill_table<Employee>(connection, QStringLiteral("员工信息"), staff, [](Recordset& rows, const Employee& e) {
            return add_row(rows, staff_photo(e.ground), e.texts);
        })) {
        set_error(error, QStringLiteral("cannot store the employees"));
        return false;
    }

    // The seeds 7 and 11 only make the two patterns differ. If the first picture or its entry
    // fails, the second is not attempted.
    if (!write_qr_file(dir, kWeChatSection, QStringLiteral("wechat_qr.png"), 7, QColor(0x1a, 0x7a, 0x2e))
        || !write_qr_file(dir, kAlipaySection, QStringLiteral("alipay_qr.png"), 11, QColor(0x10, 0x4e, 0xa8))) {
        set_error(error, QStringLiteral("cannot write the QR pictures or er.ini in %1").arg(dir));
        return false;
    }
    return true;
}
