// Draws every window picture and writes it, with assets.qrc, into one directory.
// Regenerate with: asset_drawer <out dir>   (from the source tree: asset_drawer assets)

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- GIF writing

struct Weighted {
    QRgb colour;
    // Pixels of this colour in the image; it weights both the split point and the averaging in
    // medianCut, so frequent colours pull the palette towards themselves.
    qint64 count;
};

// Maps 0 to red, 1 to green and any other index to blue, so callers can loop over the three
// channels.
int channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

// Median cut; an image with at most `limit` colours keeps them all exactly.
QList<QRgb> medianCut(std::vector<Weighted> colours, int limit)
{
    // A half-open range [begin, end) of `colours`. The boxes always cover the whole vector without
    // overlap, and each holds at least one colour as long as `colours` is not empty, which the
    // caller must ensure: the averaging below divides by a box's pixel count.
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (int(boxes.size()) < limit) {
        // Picks the box and channel with the widest spread of values. The strict comparison
        // against 0 means a box of one colour, whose spread is 0 in each channel, is never chosen,
        // so a chosen box has at least two colours to divide.
        int best = -1, bestRange = 0, bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (size_t k = boxes[i].begin; k < boxes[i].end; ++k) {
                    lo = std::min(lo, channel(colours[k].colour, ch));
                    hi = std::max(hi, channel(colours[k].colour, ch));
                }
                if (hi - lo > bestRange) {
                    best = int(i), bestRange = hi - lo, bestChannel = ch;
                }
            }
        }
        if (best < 0)
            break; // every box holds a single colour
        const Box box = boxes[size_t(best)];
        // Only this box's own range is reordered, so the ranges of the other boxes stay valid.
        std::sort(colours.begin() + qsizetype(box.begin), colours.begin() + qsizetype(box.end),
                  [&](const Weighted& a, const Weighted& b) {
                      return channel(a.colour, bestChannel) < channel(b.colour, bestChannel);
                  });
        // Cuts at the weighted median, so each half holds roughly half the pixels rather than half
        // the colours. With counts 5, 1, 1 the total is 7 and the first colour already gives 2 * 5
        // >= 7, so the cut falls after it. With 1, 1, 5 the test never succeeds and the loop bound
        // k + 1 < end leaves the cut before the last colour. Neither half can be empty.
        qint64 total = 0, seen = 0;
        for (size_t k = box.begin; k < box.end; ++k)
            total += colours[k].count;
        size_t cut = box.begin + 1;
        for (size_t k = box.begin; k + 1 < box.end; ++k) {
            seen += colours[k].count;
            cut = k + 1;
            if (2 * seen >= total)
                break;
        }
        // The left half takes the old box's slot and the right half is appended, so the box count
        // grows by exactly one each round and the outer loop must end.
        boxes[size_t(best)] = {box.begin, cut};
        boxes.push_back({cut, box.end});
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) {
        // The palette entry is the pixel-weighted mean of the box; adding n / 2 before dividing
        // rounds to nearest. For a box of one colour the result is that colour unchanged, which is
        // what makes small palettes exact.
        qint64 sum[3] = {0, 0, 0}, n = 0;
        for (size_t k = box.begin; k < box.end; ++k) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(colours[k].colour, ch) * colours[k].count;
            n += colours[k].count;
        }
        palette.append(qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

struct Indexed {
    // Between 1 and 256 entries, so that an index fits in one byte of `pixels`.
    QList<QRgb> palette;
    QByteArray pixels; // one palette index per pixel, row by row
};

// Counts the distinct colours, reduces them to at most 256, then maps each pixel to its nearest
// palette entry. The image must have at least one pixel.
Indexed quantise(const QImage& image)
{
    // RGB32 gives every pixel the same opaque alpha, so colours can be compared and hashed as
    // whole QRgb values, also against the qRgb() entries of the palette.
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            ++counts[src.pixel(x, y)];
    std::vector<Weighted> colours;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        colours.push_back({it.key(), it.value()});
    // QHash order changes from run to run; sorting keeps the files reproducible.
    std::sort(colours.begin(), colours.end(), [](const Weighted& a, const Weighted& b) { return a.colour < b.colour; });

    Indexed out;
    out.palette = medianCut(colours, 256);
    // The nearest entry is searched once per distinct colour and looked up per pixel, which avoids
    // up to 256 comparisons for each pixel of a large banner.
    QHash<QRgb, char> nearest;
    for (const Weighted& w : colours) {
        // Squared distance in RGB, at most 3 * 255 * 255 = 195075, so it cannot overflow. On a tie
        // the lowest index stays.
        int best = 0, bestDistance = INT_MAX;
        for (int i = 0; i < out.palette.size(); ++i) {
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int e = channel(w.colour, ch) - channel(out.palette[i], ch);
                d += e * e;
            }
            if (d < bestDistance)
                best = i, bestDistance = d;
        }
        // Indices above 127 may turn negative as char; readers of `pixels` must go through uchar
        // to get them back.
        nearest.insert(w.colour, char(best));
    }
    out.pixels.reserve(qsizetype(src.width()) * src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.pixels.append(nearest.value(src.pixel(x, y)));
    return out;
}

// Variable-length-code LZW as GIF wants it: codes start one bit wider than the
// minimum code size, grow up to 12 bits, and a clear code restarts a full table.
QByteArray lzw(const QByteArray& pixels, int minCodeSize)
{
    // Codes below clearCode stand for single pixels, the next two are reserved, and new sequences
    // are numbered from endCode + 1.
    const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
    // Indexed by prefix code * 256 + next pixel; holds the code of that longer sequence, or -1 if
    // it has none yet. Codes stay below 4096, so the index stays in range.
    std::vector<int> table(4096 * 256);
    int next = 0, width = 0;
    QByteArray out;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs codes lowest bit first and emits whole bytes. At most 7 bits remain from the previous
    // call and a code adds at most 12, so the 32-bit buffer never overflows.
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += width;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8)
            out.append(char(bits & 0xFF));
    };
    auto restart = [&] {
        // The clear code must go out before the width is reset, because the decoder still reads it
        // at the old width.
        put(clearCode);
        std::fill(table.begin(), table.end(), -1);
        next = endCode + 1;
        width = minCodeSize + 1;
    };
    // restart() writes its first code with the current width, so the width has to be set
    // beforehand. The call also replaces the table's initial zeros with -1; otherwise they would
    // pass for existing sequences.
    width = minCodeSize + 1;
    restart();
    int prefix = uchar(pixels.at(0));
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        const int k = uchar(pixels.at(i));
        // A reference, because the same slot receives the new code below when the sequence turns
        // out to be unknown.
        int& slot = table[size_t(prefix) * 256 + size_t(k)];
        if (slot >= 0) {
            prefix = slot;
            continue;
        }
        // The longest known sequence ends here: its code is written, the sequence plus this pixel
        // gets the next number, and the pixel starts the next sequence. With minCodeSize 2, giving
        // out code 8 makes next 9, which exceeds 1 << 3, so the following code is written in 4
        // bits.
        put(prefix);
        slot = next++;
        // The decoder adds this entry only after reading the following code.
        if (next > (1 << width) && width < 12)
            ++width;
        // Code 4095, the largest that 12 bits can hold, has just been given out. `prefix` is set
        // after the restart to a plain pixel value, which is valid in the emptied table too.
        if (next == 4096)
            restart();
        prefix = k;
    }
    // The loop writes a code only when a sequence breaks, so the last one is still pending here.
    put(prefix);
    if (next == (1 << width) && width < 12)
        ++width; // the decoder adds one more entry before it reads the end code
    put(endCode);
    // Flushes the last partial byte; its unused high bits are zero.
    if (bitCount > 0)
        out.append(char(bits & 0xFF));
    return out;
}

// Appends the low 16 bits, low byte first, as GIF stores its numbers; 992 becomes E0 03. Larger
// values would lose their upper bits.
void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Lays out a single-picture GIF: header, global colour table, one image block, trailer. `indexed`
// must come from the same image, since the size is taken from one and the pixels from the other.
QByteArray encodeGif(const QImage& image, const Indexed& indexed)
{
    // The smallest power of two that holds the palette, at least 2 entries: 3 colours give 2 bits,
    // 256 give 8. The header byte stores this number minus one, so 8 bits yields 0xF7.
    int tableBits = 1;
    while ((1 << tableBits) < indexed.palette.size())
        ++tableBits;
    QByteArray out("GIF89a");
    putWord(out, image.width());
    putWord(out, image.height());
    out.append(char(0xF0 | (tableBits - 1))); // global table, 8-bit colour resolution
    out.append('\0');                          // background colour index
    out.append('\0');                          // square pixels
    // The reader expects exactly 1 << tableBits entries, so a shorter palette is padded with
    // black. No pixel refers to the padding.
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < indexed.palette.size() ? indexed.palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The image block starts here; its zero left and top positions and full size make it cover the
    // whole canvas.
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width());
    putWord(out, image.height());
    out.append('\0'); // no local table, not interlaced
    // GIF does not allow a minimum code size below 2, even for a two-colour table.
    const int minCodeSize = std::max(2, tableBits);
    out.append(char(minCodeSize));
    const QByteArray data = lzw(indexed.pixels, minCodeSize);
    // The code stream is cut into blocks of at most 255 bytes, each led by its length, because the
    // length has to fit in one byte. 600 bytes become blocks of 255, 255 and 90; the zero byte
    // after the loop ends the sequence.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(char(n));
        out.append(data.mid(at, n));
    }
    out.append('\0');
    out.append(';');
    return out;
}

// ---------------------------------------------------------------- drawing helpers

const QColor teal(90, 214, 201);

struct Gradient {
    QColor left, mid, right;
};
const Gradient wideBand{QColor(40, 15, 173), QColor(10, 206, 214), QColor(90, 214, 201)};
// The tall banner is the wide one washed about 6% towards white.
const Gradient tallBand{QColor(53, 29, 178), QColor(25, 209, 216), QColor(100, 217, 204)};

// Fills `rect` with the band as it lies under a picture placed `offset` pixels
// from the left edge of a banner `bandWidth` pixels wide, so the picture blends in.
void paintBand(QPainter& p, const QRect& rect, const Gradient& g, int bandWidth, int offset)
{
    // The gradient runs between the centres of the banner's first and last pixel, shifted into the
    // picture's own coordinates. With bandWidth 992 and offset 178 it starts at -177.5 and ends at
    // 813.5, so a picture shows just its own slice.
    QLinearGradient lg(0.5 - offset, 0, bandWidth - 0.5 - offset, 0);
    lg.setColorAt(0, g.left);
    lg.setColorAt(0.5, g.mid);
    lg.setColorAt(1, g.right);
    p.fillRect(rect, lg);
}

// Rows from bandRows down stay white; pass the full height for a banner without a white part.
QImage banner(QSize size, const Gradient& g, int bandRows)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintBand(p, QRect(0, 0, size.width(), bandRows), g, size.width(), 0);
    return img;
}

// Moves each channel three tenths of the way to 255, in whole numbers: 90 becomes 90 + 165 * 3 /
// 10 = 139, and 255 stays. No clamping is needed since the result cannot exceed 255.
QImage lighter(const QImage& src)
{
    // The cast of scan lines to QRgb below relies on this 32-bit format.
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            auto up = [](int c) { return c + (255 - c) * 3 / 10; };
            line[x] = qRgb(up(qRed(line[x])), up(qGreen(line[x])), up(qBlue(line[x])));
        }
    }
    return img;
}

struct Place {
    // Not owned; it points to one of the gradient constants above, which live as long as the
    // program.
    const Gradient* band;
    int bandWidth, offset;
};

// A round badge: the band behind, a ring, optionally a filled disc inside it,
// and a drawing made in a 100 x 100 box whose inscribed circle is the disc.
QImage badge(QSize size, Place place, QColor ring, std::optional<QColor> disc,
             const std::function<void(QPainter&)>& draw)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Covers the whole image, which is uninitialised until then.
    paintBand(p, img.rect(), *place.band, place.bandWidth, place.offset);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The circle fits the shorter side with a 1.5 pixel margin. For 89 x 85 the outer radius is
    // 41, the ring 4.1 wide and the inner radius 36.9.
    const qreal outer = std::min(size.width(), size.height()) / 2.0 - 1.5;
    const qreal ringWidth = outer * 0.1;
    const qreal inner = outer - ringWidth;
    p.setPen(QPen(ring, ringWidth));
    p.setBrush(disc ? QBrush(*disc) : QBrush(Qt::NoBrush));
    // A pen is centred on its outline, so the ellipse is drawn half a ring width inside `outer`;
    // the stroke then fills exactly the space from inner to outer.
    p.drawEllipse(centre, outer - ringWidth / 2, outer - ringWidth / 2);
    // Puts the origin at the corner of the square around the disc, then scales so that 100 units
    // span its diameter. The translation must come first, as it is in pixels.
    p.translate(centre.x() - inner, centre.y() - inner);
    p.scale(inner / 50, inner / 50);
    draw(p);
    return img;
}

// Draws in plain pixel coordinates, unlike badge(), so each drawing function is tied to the size
// it is called with. `smooth` is off for shapes made of whole-pixel rectangles.
QImage glyph(QSize size, QColor ink, bool smooth, const std::function<void(QPainter&, QColor)>& draw)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(teal);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    draw(p, ink);
    return img;
}

QPen roundPen(QColor c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Builds the leaf around the origin, pointing along x, and lets the painter place and turn it. The
// angle is in degrees, clockwise, so -28 lifts the right end. save and restore keep the caller's
// transform, pen and brush intact.
void drawLeaf(QPainter& p, QPointF centre, qreal length, qreal angle, QColor colour)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const qreal h = length / 2;
    QPainterPath leaf;
    leaf.moveTo(-h, 0);
    leaf.cubicTo(-h * 0.4, -h * 0.75, h * 0.5, -h * 0.6, h, 0);
    leaf.cubicTo(h * 0.5, h * 0.6, -h * 0.4, h * 0.75, -h, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(leaf);
    p.setPen(roundPen(colour.darker(150), length * 0.06));
    p.drawLine(QPointF(-h * 0.85, 0), QPointF(h * 0.75, 0));
    p.restore();
}

// ---------------------------------------------------------------- the drawings

void drawCoffeeCup(QPainter& p)
{
    const QColor grey(64, 64, 64);
    p.setPen(roundPen(grey, 3.5));
    p.setBrush(Qt::NoBrush);
    for (qreal x : {37.0, 47.0, 57.0}) {
        QPainterPath steam;
        steam.moveTo(x, 36);
        steam.cubicTo(x - 6, 30, x + 6, 23, x, 16);
        p.drawPath(steam);
    }
    // The handle is a full ring; the body painted afterwards hides its inner part.
    p.setPen(QPen(grey, 5));
    p.drawEllipse(QPointF(67, 53), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    QPainterPath body;
    body.moveTo(25, 41);
    body.lineTo(69, 41);
    body.cubicTo(69, 62, 60, 72, 47, 72);
    body.cubicTo(34, 72, 25, 62, 25, 41);
    p.drawPath(body);
    p.drawRoundedRect(QRectF(17, 74, 60, 6), 3, 3);
}

void drawRoastChicken(QPainter& p)
{
    p.setPen(QPen(QColor(190, 190, 190), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, 56, 76, 26));
    p.setBrush(QColor(236, 236, 236));
    p.drawEllipse(QRectF(22, 60, 56, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 170, 60));
    p.drawEllipse(QRectF(17, 63, 13, 7));
    p.drawEllipse(QRectF(70, 63, 13, 7));

    const QColor meat(176, 96, 36), bone(250, 245, 230);
    // Each leg runs from a point under the body to its outer end. The body is painted after the
    // legs so that it covers the joints.
    const QPointF legs[2][2] = {{{57, 52}, {73, 35}}, {{43, 52}, {27, 35}}};
    for (const auto& leg : legs) {
        p.setPen(roundPen(meat, 11));
        p.drawLine(leg[0], leg[1]);
        // Extends the bone 7 units beyond the meat along the leg's direction and sets two knobs
        // 2.5 units to either side of its tip. The first leg has direction (16, -17) and length
        // about 23.3, which puts the tip near (77.8, 29.9).
        const QPointF d = leg[1] - leg[0];
        const QPointF dir = d / std::hypot(d.x(), d.y());
        const QPointF tip = leg[1] + dir * 7, across(-dir.y(), dir.x());
        p.setPen(roundPen(bone, 4));
        p.drawLine(leg[1], tip);
        p.setPen(Qt::NoPen);
        p.setBrush(bone);
        p.drawEllipse(tip + across * 2.5, 3, 3);
        p.drawEllipse(tip - across * 2.5, 3, 3);
    }
    QRadialGradient skin(QPointF(44, 48), 30);
    skin.setColorAt(0, QColor(240, 180, 90));
    skin.setColorAt(0.6, QColor(205, 125, 50));
    skin.setColorAt(1, QColor(150, 78, 28));
    p.setPen(QPen(QColor(120, 60, 20), 1.5));
    p.setBrush(skin);
    p.drawEllipse(QRectF(25, 40, 50, 30));
    p.setPen(roundPen(QColor(255, 236, 196), 2.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, hence
    // the factor 16 here and in the other arcs.
    p.drawArc(QRectF(32, 45, 28, 18), 100 * 16, 60 * 16);
}

void drawBurger(QPainter& p)
{
    // Layers are painted from the bottom bun upwards, so the cheese corners hang over the patty
    // and the top bun covers the lettuce's straight edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 150, 66));
    p.drawRoundedRect(QRectF(20, 64, 60, 12), 6, 6);
    p.setBrush(QColor(106, 58, 30));
    p.drawRoundedRect(QRectF(17, 53, 66, 12), 6, 6);
    QPainterPath cheese;
    cheese.moveTo(18, 50);
    for (QPointF at : {QPointF(82, 50), {82, 54}, {70, 54}, {64, 61}, {58, 54}, {36, 54}, {30, 61}, {24, 54}, {18, 54}})
        cheese.lineTo(at);
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(cheese);
    QPainterPath lettuce;
    lettuce.moveTo(16, 46);
    // Eight scallops of 8.5 units run from x = 16 to 84. The control point at y = 54 makes each
    // one dip to y = 50 in the middle.
    for (int i = 0; i < 8; ++i)
        lettuce.quadTo(16 + i * 8.5 + 4.25, 54, 16 + (i + 1) * 8.5, 46);
    lettuce.lineTo(84, 43);
    lettuce.lineTo(16, 43);
    lettuce.closeSubpath();
    p.setBrush(QColor(96, 180, 60));
    p.drawPath(lettuce);
    QPainterPath bun;
    bun.moveTo(18, 46);
    bun.cubicTo(18, 18, 82, 18, 82, 46);
    bun.closeSubpath();
    QLinearGradient crust(0, 25, 0, 46);
    crust.setColorAt(0, QColor(240, 180, 88));
    crust.setColorAt(1, QColor(212, 136, 54));
    p.setBrush(crust);
    p.drawPath(bun);
    p.setBrush(QColor(255, 244, 214));
    const QPointF seeds[] = {{36, 33}, {49, 29}, {62, 33}, {43, 40}, {56, 40}, {29, 41}, {70, 41}};
    int tilt = -25;
    for (QPointF s : seeds) {
        p.save();
        p.translate(s);
        p.rotate(tilt);
        p.drawEllipse(QPointF(0, 0), 2.6, 1.4);
        p.restore();
        // Flips the sign so that neighbouring seeds lean in opposite directions.
        tilt = -tilt;
    }
}

void drawPeople(QPainter& p)
{
    auto person = [&](qreal cx, qreal top, qreal s, QColor c) {
        p.save();
        // Cuts the body off at y = 74 to make a straight lower edge: the front figure's would
        // otherwise reach about 91. restore() removes the clip again.
        p.setClipRect(QRectF(0, 0, 100, 74));
        // The outline has the disc's colour, so it shows as a gap between overlapping figures. The
        // front figure has to be drawn last for the same reason.
        p.setPen(QPen(teal, 2.5));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(cx - 15 * s, top + 22 * s, 30 * s, 44 * s), 12 * s, 12 * s);
        p.drawEllipse(QPointF(cx, top + 10 * s), 9.5 * s, 9.5 * s);
        p.restore();
    };
    person(30, 29, 0.85, QColor(74, 88, 100));
    person(70, 29, 0.85, QColor(74, 88, 100));
    person(50, 22, 1.05, QColor(40, 50, 60));
}

void drawTeacup(QPainter& p)
{
    const QColor dark(44, 44, 52);
    drawLeaf(p, QPointF(50, 27), 32, -28, QColor(120, 200, 90));
    p.setPen(QPen(dark, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(71, 55), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    QPainterPath cup;
    cup.moveTo(22, 44);
    cup.lineTo(74, 44);
    cup.cubicTo(74, 66, 64, 75, 48, 75);
    cup.cubicTo(32, 75, 22, 66, 22, 44);
    p.drawPath(cup);
    p.drawRoundedRect(QRectF(18, 77, 60, 5), 2.5, 2.5);
}

void drawTeapot(QPainter& p)
{
    const QColor dark(44, 44, 52);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark, 5));
    p.drawEllipse(QRectF(62, 43, 17, 22));
    QPainterPath spout;
    spout.moveTo(32, 62);
    spout.cubicTo(24, 60, 20, 49, 14, 41);
    p.setPen(roundPen(dark, 6));
    p.drawPath(spout);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    // Drawn after the handle and spout to cover their inner ends. The chord above it spans 180
    // degrees, giving the upper half of an ellipse as the lid.
    p.drawEllipse(QRectF(26, 38, 48, 38));
    p.drawChord(QRectF(36, 30, 28, 16), 0, 180 * 16);
    p.drawEllipse(QPointF(50, 28), 3.5, 3.5);
    p.drawRoundedRect(QRectF(32, 73, 36, 5), 2.5, 2.5);
    drawLeaf(p, QPointF(50, 57), 28, -28, QColor(120, 200, 90));
}

void drawCaseWithPlus(QPainter& p)
{
    const QColor dark(40, 44, 52);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark, 5));
    p.drawRoundedRect(QRectF(39, 27, 22, 15), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(22, 36, 56, 38), 6, 6);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(50, 44), QPointF(50, 66));
    p.drawLine(QPointF(39, 55), QPointF(61, 55));
}

void drawAsterisk(QPainter& p, QColor ink)
{
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::FlatCap));
    // The centre of the 26 x 29 picture this is used for. Three lines through it, 60 degrees
    // apart, make six arms of 8.5 pixels.
    const QPointF c(13, 14.5);
    for (qreal degrees : {90.0, 30.0, -30.0}) {
        const qreal a = qDegreesToRadians(degrees);
        const QPointF d(8.5 * std::cos(a), 8.5 * std::sin(a));
        p.drawLine(c - d, c + d);
    }
}

void drawCross(QPainter& p, QColor ink)
{
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 7), QPointF(20, 20));
    p.drawLine(QPointF(20, 7), QPointF(7, 20));
}

void drawWindowSymbol(QPainter& p, QColor ink)
{
    p.fillRect(QRect(6, 3, 14, 13), ink);
    // Filling the middle with the background colour leaves a frame 2 pixels wide, with a 4 pixel
    // strip at the top. It works only on a teal ground.
    p.fillRect(QRect(8, 7, 10, 7), teal);
}

void drawBar(QPainter& p, QColor ink) { p.fillRect(QRect(7, 4, 14, 3), ink); }

QImage drawDiningRoom()
{
    QImage img(290, 202, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 150);
    wall.setColorAt(0, QColor(248, 241, 228));
    wall.setColorAt(1, QColor(234, 222, 202));
    p.fillRect(0, 0, 290, 150, wall);
    p.fillRect(0, 150, 290, 52, QColor(196, 154, 108));
    // Laid across y = 150 to cover the seam between wall and floor.
    p.fillRect(0, 148, 290, 4, QColor(160, 118, 80));
    p.setPen(QPen(QColor(172, 130, 88), 1));
    for (int y : {164, 178, 192})
        p.drawLine(0, y, 290, y);

    const int lamps[] = {95, 145, 195};
    p.setPen(Qt::NoPen);
    // All glows come before any lamp: they are 42 in radius but only 50 apart, so in a single pass
    // a later glow would tint the neighbouring lamp.
    for (int cx : lamps) {
        QRadialGradient glow(QPointF(cx, 64), 42);
        glow.setColorAt(0, QColor(255, 224, 140, 160));
        glow.setColorAt(1, QColor(255, 224, 140, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(cx, 64), 42, 42);
    }
    for (int cx : lamps) {
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.drawLine(QPointF(cx, 0), QPointF(cx, 38));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 238, 176));
        // The bulb reaches from 53.5 to 60.5, and the shade painted next ends at 56, so only its
        // lower part shows.
        p.drawEllipse(QPointF(cx, 57), 6, 3.5);
        p.setBrush(QColor(52, 58, 66));
        p.drawPolygon(QPolygonF({QPointF(cx - 7, 37), QPointF(cx + 7, 37), QPointF(cx + 17, 56), QPointF(cx - 17, 56)}));
    }

    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(48, 160, 194, 18));

    const QColor red(204, 44, 40), darkRed(150, 28, 26);
    for (int cx : {115, 175}) { // chairs behind the table: only their backs show
        p.setBrush(red);
        p.drawRoundedRect(QRectF(cx - 16, 82, 32, 40), 5, 5);
        p.setBrush(darkRed);
        p.drawRect(QRectF(cx - 10, 90, 20, 3));
    }

    const QColor wood(150, 98, 56), darkWood(112, 72, 38);
    p.setBrush(wood);
    // Table top and edge fill y = 110 to 122, which hides the chair backs down to exactly where
    // they end. The chairs must therefore be drawn first.
    p.drawRect(QRectF(66, 110, 158, 8));
    p.setBrush(darkWood);
    p.drawRect(QRectF(66, 118, 158, 4));
    p.drawRect(QRectF(74, 122, 7, 50));
    p.drawRect(QRectF(209, 122, 7, 50));

    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.drawEllipse(QRectF(94, 106, 24, 5));
    p.drawEllipse(QRectF(172, 106, 24, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 170, 200));
    p.drawRoundedRect(QRectF(141, 96, 8, 14), 3, 3);
    p.setBrush(QColor(230, 60, 80));
    p.drawEllipse(QPointF(145, 92), 4.5, 4.5);
    p.setBrush(QColor(80, 160, 70));
    p.drawEllipse(QPointF(140, 95), 3, 1.8);

    // The seat is 40 wide and its outer edge must line up with the back. On the right, 216 + 40 =
    // 248 + 8 = 256, which mirrors the left chair's 34 in the 290 pixel picture.
    auto sideChair = [&](qreal backX, qreal seatX) { // a chair facing the table from one end
        p.setBrush(red);
        p.drawRoundedRect(QRectF(backX, 92, 8, 76), 3, 3);
        p.drawRoundedRect(QRectF(seatX, 128, 40, 7), 2, 2);
        p.setBrush(darkRed);
        p.drawRect(QRectF(seatX + 3, 135, 4, 34));
        p.drawRect(QRectF(seatX + 33, 135, 4, 34));
    };
    sideChair(34, 34);
    sideChair(248, 216);
    return img;
}

QImage drawWorker()
{
    QImage img(202, 202, QImage::Format_RGB32);
    img.fill(QColor(218, 234, 246));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 245, 252));
    p.drawEllipse(QPointF(101, 96), 88, 88);

    const QColor ink(52, 40, 36), skin(250, 206, 164), shirt(244, 244, 244), blue(44, 96, 186),
        darkBlue(30, 66, 138), yellow(250, 204, 28), darkYellow(214, 162, 8);
    const QPen outline = roundPen(ink, 2.5);
    // Strokes the line twice, first in ink and 5 wider, which leaves an outline of 2.5 on each
    // side, like `outline`.
    auto limb = [&](QPointF a, QPointF b, qreal width, QColor c) {
        p.setPen(roundPen(ink, width + 5));
        p.drawLine(a, b);
        p.setPen(roundPen(c, width));
        p.drawLine(a, b);
    };

    limb(QPointF(56, 160), QPointF(40, 205), 20, shirt); // the arm at rest
    p.setPen(outline);
    p.setBrush(shirt);
    p.drawRoundedRect(QRectF(46, 138, 110, 90), 30, 30);
    p.setBrush(blue);
    p.drawRect(QRectF(70, 152, 62, 60));
    limb(QPointF(76, 154), QPointF(66, 139), 9, blue);
    limb(QPointF(126, 154), QPointF(136, 139), 9, blue);
    p.setPen(QPen(darkBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(88, 168, 26, 17));
    p.setPen(outline);
    p.setBrush(yellow);
    p.drawEllipse(QPointF(78, 160), 3.5, 3.5);
    p.drawEllipse(QPointF(124, 160), 3.5, 3.5);

    // The raised arm: elbow out to the side, forearm up to the fist.
    const QPointF shoulder(146, 158), elbow(178, 150), wrist(170, 122);
    // Both ink strokes precede both skin strokes. Calling limb() once per segment would draw the
    // second segment's outline across the elbow.
    p.setPen(roundPen(ink, 21));
    p.drawLine(shoulder, elbow);
    p.drawLine(elbow, wrist);
    p.setPen(roundPen(skin, 16));
    p.drawLine(shoulder, elbow);
    p.drawLine(elbow, wrist);
    // The sleeve covers the first 45% of the upper arm, to about (160.4, 154.4), and hides the
    // arm's round start at the shoulder.
    limb(shoulder, shoulder + (elbow - shoulder) * 0.45, 20, shirt);
    p.setPen(outline);
    p.setBrush(skin);
    p.drawRoundedRect(QRectF(160, 70, 12, 32), 6, 6); // thumb
    p.drawRoundedRect(QRectF(152, 94, 30, 27), 8, 8); // fist
    p.drawLine(QPointF(159, 103), QPointF(181, 103));
    p.drawLine(QPointF(159, 111), QPointF(181, 111));

    p.drawRect(QRectF(91, 116, 20, 22)); // neck
    // Ears before the head, so that the face covers their inner halves; the helmet follows last
    // and covers the top of the head.
    p.drawEllipse(QPointF(67, 98), 7, 8);
    p.drawEllipse(QPointF(135, 98), 7, 8);
    p.drawEllipse(QPointF(101, 92), 34, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 140, 130, 120));
    p.drawEllipse(QPointF(80, 110), 6, 4);
    p.drawEllipse(QPointF(122, 110), 6, 4);
    p.setBrush(ink);
    p.drawEllipse(QPointF(89, 99), 4, 5);
    p.drawEllipse(QPointF(113, 99), 4, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(90.5, 97.5), 1.4, 1.4);
    p.drawEllipse(QPointF(114.5, 97.5), 1.4, 1.4);
    p.setPen(roundPen(ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(88, 100, 26, 18), 200 * 16, 140 * 16); // smile

    QPainterPath dome;
    dome.moveTo(64, 86);
    dome.cubicTo(64, 40, 138, 40, 138, 86);
    dome.closeSubpath();
    p.setPen(outline);
    p.setBrush(yellow);
    p.drawPath(dome);
    p.setPen(roundPen(darkYellow, 7));
    p.drawLine(QPointF(101, 54), QPointF(101, 82));
    p.setPen(outline);
    p.setBrush(yellow);
    p.drawRoundedRect(QRectF(56, 80, 90, 11), 5, 5);
    p.setPen(roundPen(QColor(255, 246, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(72, 54, 40, 40), 110 * 16, 50 * 16);
    return img;
}

// ---------------------------------------------------------------- writing

class Output {
public:
    // The directory has to exist already: nothing in this class creates it.
    explicit Output(const QString& dir) : dir_(dir) {}

    // Compares the read-back picture with the palette colours and not with `image`, because more
    // than 256 colours are reduced on purpose.
    void gif(const QString& name, const QImage& image)
    {
        const Indexed indexed = quantise(image);
        if (!write(name, encodeGif(image, indexed)))
            return;
        // Read the file back: the decoder must give exactly the quantised picture.
        const QImage back = QImageReader(dir_.filePath(name)).read().convertToFormat(QImage::Format_RGB32);
        // A failed read gives a null image, whose size differs, so it is reported by the same
        // check. Equal sizes are also what keeps the pixel index within range below.
        bool same = back.size() == image.size();
        for (int y = 0; same && y < back.height(); ++y)
            for (int x = 0; same && x < back.width(); ++x)
                same = back.pixel(x, y) == indexed.palette[uchar(indexed.pixels[qsizetype(y) * back.width() + x])];
        check(same, name, "does not read back as written");
    }

    // JPEG loses detail, so save() compares only the size after reading back, not the pixels.
    void jpeg(const QString& name, const QImage& image, bool progressive)
    {
        QImageWriter writer(dir_.filePath(name));
        writer.setQuality(90);
        writer.setProgressiveScanWrite(progressive);
        save(name, writer, image);
    }

    void png(const QString& name, const QImage& image)
    {
        QImageWriter writer(dir_.filePath(name));
        save(name, writer, image);
    }

    // Writes both states of one picture under a common name. The two may differ in size.
    void pair(const QString& asset, const QImage& normal, const QImage& highlight)
    {
        gif(asset + "_normal.gif", normal);
        gif(asset + "_highlight.gif", highlight);
    }

    // Lists the files written so far, so it must be called after the last picture. The names are
    // relative because assets.qrc lies in the same directory.
    void resourceList()
    {
        QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/assets\">\n";
        for (const QString& f : std::as_const(files_))
            qrc += "    <file>" + f.toUtf8() + "</file>\n";
        qrc += "</qresource>\n</RCC>\n";
        QFile file(dir_.filePath("assets.qrc"));
        check(file.open(QIODevice::WriteOnly) && file.write(qrc) == qrc.size(), "assets.qrc", "cannot be written");
    }

    bool ok() const { return ok_; }

private:
    void save(const QString& name, QImageWriter& writer, const QImage& image)
    {
        if (!check(writer.write(image), name, writer.errorString().toLocal8Bit().constData()))
            return;
        files_.append(name);
        check(QImageReader(dir_.filePath(name)).size() == image.size(), name, "reads back at a wrong size");
    }

    // The local QFile is closed on return, so the bytes are on disk before gif() reads them back.
    // The name is listed as soon as writing succeeds, even if that later comparison fails.
    bool write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_.filePath(name));
        if (!check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), name, "cannot be written"))
            return false;
        files_.append(name);
        return true;
    }

    // Passes `good` through so it can be used in a condition. A failure is printed and remembered,
    // but the run goes on, so one run reports all problems.
    bool check(bool good, const QString& name, const char* problem)
    {
        if (!good) {
            std::fprintf(stderr, "asset_drawer: %s %s\n", qPrintable(name), problem);
            ok_ = false;
        }
        return good;
    }

    QDir dir_;
    QStringList files_;
    // Only ever goes from true to false; main turns it into the exit code.
    bool ok_ = true;
};

} // namespace

int main(int argc, char** argv)
{
    // No window or text is drawn, so painting into QImage works without a GUI application object.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: asset_drawer <out dir>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent directories as well and succeeds if the directory already exists.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "asset_drawer: cannot create %s\n", argv[1]);
        return 1;
    }
    Output out(dir);

    out.gif("header_banner_wide.gif", banner(QSize(992, 85), wideBand, 85));
    out.gif("header_banner_tall.gif", banner(QSize(888, 127), tallBand, 127));
    // Only the top 83 of the 535 rows carry the band; the list area below stays white.
    out.gif("staff_list_background.gif", banner(QSize(877, 535), wideBand, 83));
    out.png("white_panel.png", [] {
        QImage white(126, 93, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());

    struct Glyph {
        const char* asset;
        // Must suit `draw`, whose coordinates are fixed for this size.
        QSize size;
        bool smooth;
        void (*draw)(QPainter&, QColor);
    };
    for (const Glyph& g : {Glyph{"caption_close_image", {27, 27}, true, drawCross},
                           Glyph{"caption_maximise_image", {26, 19}, false, drawWindowSymbol},
                           Glyph{"caption_minimise_image", {28, 11}, false, drawBar},
                           Glyph{"settings_icon_image", {26, 29}, true, drawAsterisk}})
        out.pair(g.asset, glyph(g.size, Qt::black, g.smooth, g.draw), glyph(g.size, Qt::white, g.smooth, g.draw));

    // Each badge's band is the banner strip that lies under its button.
    struct Badge {
        const char* asset;
        QSize size;
        // Gradient, banner width and the button's left edge in that banner; a button that moves
        // there needs its offset changed here.
        Place place;
        std::optional<QColor> disc;
        void (*draw)(QPainter&);
    };
    for (const Badge& b : {Badge{"cup_icon_image", {89, 85}, {&wideBand, 992, 178}, std::nullopt, drawCoffeeCup},
                           Badge{"roast_icon_image", {89, 85}, {&wideBand, 992, 433}, teal, drawRoastChicken},
                           Badge{"burger_icon_image", {87, 82}, {&wideBand, 992, 309}, teal, drawBurger},
                           Badge{"people_icon_image", {93, 85}, {&wideBand, 992, 551}, teal, drawPeople},
                           Badge{"teacup_icon_image", {82, 88}, {&tallBand, 888, 139}, std::nullopt, drawTeacup},
                           Badge{"teapot_icon_image", {92, 98}, {&tallBand, 888, 275}, teal, drawTeapot}}) {
        // The highlight is derived from the finished badge, so ring, band and drawing all brighten
        // together.
        const QImage normal = badge(b.size, b.place, Qt::white, b.disc, b.draw);
        out.pair(b.asset, normal, lighter(normal));
    }
    // 877 is the width of staff_list_background.gif, whose band this button lies on.
    const Place staffBand{&wideBand, 877, 208};
    // Here the highlight is drawn anew, not lightened: its ring is white instead of black and its
    // circle larger, with outer radius 41 against 37.
    out.pair("staff_add_button_image", badge({77, 83}, staffBand, Qt::black, teal, drawCaseWithPlus),
             badge({86, 85}, staffBand, Qt::white, teal, drawCaseWithPlus));

    out.jpeg("seat_picture_default.jpg", drawDiningRoom(), false);
    out.jpeg("staff_photo_default.jpg", drawWorker(), true);
    out.resourceList();
    // Exit codes: 0 if everything was written and read back correctly, 1 for a failed directory or
    // file, 2 for wrong arguments.
    return out.ok() ? 0 : 1;
}
