/*
 * Draws the application's icons in code rather than loading image files. glyphFor maps a name to a
 * function that paints on a 32 by 32 canvas. icon keeps one QIcon per name, backed by a
 * GlyphEngine. The engine draws a pixmap the first time a size and mode are asked for, through
 * render, and keeps it. Style swaps the toolbar's overflow button icon for the drawn "Extension"
 * glyph. An unknown name gives a null QIcon.
 */
#include "ui/main/ToolbarIcons.h"

#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace ToolbarIcons {

namespace {

// Every glyph is drawn on a 32 by 32 canvas; the pixmap scales it.
using Glyph = std::function<void(QPainter &)>;

// Round joins and caps stop sharp corners of outlines from sticking out as spikes; the default
// width is in canvas units.
QPen outline(const QColor &c, qreal width = 1.2)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The gradient changes only along y: colour a at top and colour b at bottom. It lives in the
// painter's coordinates, so under a rotation it follows the rotated axis.
QLinearGradient vertical(qreal top, qreal bottom, const QColor &a, const QColor &b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A closed outline of straight lines through the points.
QPainterPath closedPath(std::initializer_list<QPointF> points)
{
    // The first point starts the path and each later point adds a straight edge; closeSubpath adds
    // the edge back to the start, so three points give a triangle.
    QPainterPath path;
    for (const QPointF &pt : points) {
        if (path.elementCount() == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// s scales the figure around (x, y). At s = 1 the shoulders span x - 8 to x + 8 and y + 12 to y +
// 22, and the face is centred 5.5 below y.
void person(QPainter &p, qreal x, qreal y, qreal s, const QColor &light, const QColor &dark, bool pointedEar)
{
    // Head and shoulders, centred on x, with the top of the head at y.
    QPainterPath body;
    body.moveTo(x - 8 * s, y + 22 * s);
    body.cubicTo(x - 8 * s, y + 14 * s, x - 5 * s, y + 12 * s, x, y + 12 * s);
    body.cubicTo(x + 5 * s, y + 12 * s, x + 8 * s, y + 14 * s, x + 8 * s, y + 22 * s);
    body.closeSubpath();
    p.setPen(outline(dark.darker(130)));
    p.setBrush(vertical(y + 12 * s, y + 22 * s, light, dark));
    p.drawPath(body);
    // The ear is drawn before the face, so the face covers its base and only the point shows; it
    // keeps the body's outline pen.
    if (pointedEar) {
        const QPainterPath ear = closedPath(
            {{x + 3.5 * s, y + 4 * s}, {x + 8.5 * s, y + 1 * s}, {x + 4 * s, y + 7 * s}});
        p.setBrush(QColor(0xf1, 0xc2, 0x9a));
        p.drawPath(ear);
    }
    QRadialGradient face(x - 1.5 * s, y + 4 * s, 6 * s);
    face.setColorAt(0, QColor(0xfb, 0xdc, 0xbd));
    face.setColorAt(1, QColor(0xe0, 0xa8, 0x7c));
    p.setBrush(face);
    p.setPen(outline(QColor(0x9a, 0x62, 0x3c)));
    p.drawEllipse(QPointF(x, y + 5.5 * s), 4.8 * s, 5.3 * s);
}

void races(QPainter &p)
{
    person(p, 11, 5, 0.95, QColor(0x7f, 0xb8, 0x6a), QColor(0x3d, 0x7a, 0x34), true);
    // The second figure is drawn later and lower, so it overlaps the first.
    person(p, 20.5, 8, 1.05, QColor(0xd0, 0x86, 0x4e), QColor(0x8a, 0x4a, 0x22), false);
}

void classes(QPainter &p)
{
    // A staff with an orb, crossed by a sword.
    p.save();
    // Translating before rotating turns the staff about the canvas centre; save and restore let
    // the sword start again from the unrotated canvas.
    p.translate(16, 16);
    p.rotate(40);
    p.setPen(outline(QColor(0x5a, 0x36, 0x18)));
    p.setBrush(vertical(-14, 14, QColor(0xb0, 0x7a, 0x45), QColor(0x7a, 0x4b, 0x22)));
    p.drawRoundedRect(QRectF(-1.4, -10, 2.8, 24), 1.2, 1.2);
    QRadialGradient orb(-1, -13, 5);
    orb.setColorAt(0, QColor(0xd6, 0xf0, 0xff));
    orb.setColorAt(1, QColor(0x2f, 0x7f, 0xd8));
    p.setBrush(orb);
    p.setPen(outline(QColor(0x1d, 0x4f, 0x8f)));
    p.drawEllipse(QPointF(0, -12), 3.6, 3.6);
    p.restore();

    p.save();
    p.translate(16, 16);
    // The opposite angle makes the sword cross the staff.
    p.rotate(-40);
    const QPainterPath blade = closedPath({{0, -15}, {2.2, -11.5}, {2.2, 5}, {-2.2, 5}, {-2.2, -11.5}});
    QLinearGradient steel(-2.2, 0, 2.2, 0);
    steel.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    steel.setColorAt(0.5, QColor(0xc3, 0xcb, 0xd3));
    steel.setColorAt(1, QColor(0x8c, 0x96, 0xa1));
    p.setBrush(steel);
    p.setPen(outline(QColor(0x55, 0x5e, 0x68)));
    p.drawPath(blade);
    p.setBrush(vertical(5, 8, QColor(0xf5, 0xcf, 0x52), QColor(0xb9, 0x86, 0x12)));
    p.setPen(outline(QColor(0x80, 0x5a, 0x0a)));
    p.drawRoundedRect(QRectF(-6.5, 5, 13, 2.8), 1.2, 1.2);
    p.setBrush(QColor(0x6b, 0x3e, 0x1e));
    p.drawRect(QRectF(-1.5, 7.8, 3, 6));
    p.setBrush(QColor(0xe8, 0xb8, 0x30));
    p.drawEllipse(QPointF(0, 14.8), 2, 2);
    p.restore();
}

void deities(QPainter &p)
{
    // A sun in glory.
    const QPointF c(16, 16);
    p.setPen(outline(QColor(0xc7, 0x7a, 0x06), 1.0));
    p.setBrush(vertical(0, 32, QColor(0xff, 0xd9, 0x4a), QColor(0xf5, 0x9b, 0x0f)));
    // Twelve rays, 30 degrees apart. Even rays reach 15.2 and odd ones reach 13.2, each a triangle
    // whose base on radius 9.5 spans 8.5 degrees either side. For i = 3, the angle is 90 degrees,
    // and because y grows downward the tip is at (16, 29.2).
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        const qreal inner = 9.5;
        const qreal outer = (i % 2) ? 13.2 : 15.2;
        const qreal half = qDegreesToRadians(8.5);
        const QPainterPath ray = closedPath({c + QPointF(qCos(a - half) * inner, qSin(a - half) * inner),
                                             c + QPointF(qCos(a) * outer, qSin(a) * outer),
                                             c + QPointF(qCos(a + half) * inner, qSin(a + half) * inner)});
        p.drawPath(ray);
    }
    QRadialGradient disc(13.5, 13, 10);
    disc.setColorAt(0, QColor(0xff, 0xf7, 0xc8));
    disc.setColorAt(0.6, QColor(0xff, 0xcf, 0x33));
    disc.setColorAt(1, QColor(0xf0, 0x92, 0x0a));
    p.setBrush(disc);
    p.setPen(outline(QColor(0xc0, 0x6c, 0x04)));
    p.drawEllipse(c, 8.6, 8.6);
}

void domains(QPainter &p)
{
    // A temple front.
    const QColor stone(0xf1, 0xee, 0xe6);
    const QColor shade(0xc9, 0xc2, 0xb2);
    const QPen line = outline(QColor(0x6d, 0x66, 0x5a), 1.0);
    p.setPen(line);
    const QPainterPath roof = closedPath({{3, 11}, {16, 3.5}, {29, 11}});
    p.setBrush(vertical(3, 11, stone, shade));
    p.drawPath(roof);
    p.setBrush(vertical(11, 13.5, stone, shade));
    p.drawRect(QRectF(4, 11, 24, 2.5));
    // The columns start at x = 6.2, 12.2, 18.2 and 24.2, each 3.6 wide, so the last one ends at
    // 27.8, inside the beam's 4 to 28.
    for (int i = 0; i < 4; ++i) {
        const qreal x = 6.2 + i * 6.0;
        QLinearGradient col(x, 0, x + 3.6, 0);
        col.setColorAt(0, stone);
        col.setColorAt(1, shade);
        p.setBrush(col);
        p.drawRect(QRectF(x, 13.5, 3.6, 11.5));
    }
    p.setBrush(vertical(25, 29, stone, shade));
    p.drawRect(QRectF(3.5, 25, 25, 2));
    p.drawRect(QRectF(2, 27, 28, 2.2));
    // The dot in the pediment is drawn without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x7d, 0xc4));
    p.drawEllipse(QPointF(16, 8.3), 1.6, 1.6);
}

void equipment(QPainter &p)
{
    // A travelling chest.
    const QPen line = outline(QColor(0x4f, 0x2c, 0x10), 1.1);
    p.setPen(line);
    QPainterPath lid;
    lid.moveTo(4, 14);
    lid.lineTo(4, 11);
    // One cubic from (4, 11) to (28, 11), with both control points at height 5, rounds the top of
    // the lid.
    lid.cubicTo(4, 5, 28, 5, 28, 11);
    lid.lineTo(28, 14);
    lid.closeSubpath();
    p.setBrush(vertical(5, 14, QColor(0xc7, 0x86, 0x47), QColor(0x93, 0x57, 0x25)));
    p.drawPath(lid);
    p.setBrush(vertical(14, 28, QColor(0xb3, 0x73, 0x38), QColor(0x7a, 0x44, 0x19)));
    p.drawRoundedRect(QRectF(4, 14, 24, 13.5), 1.2, 1.2);
    p.setBrush(vertical(0, 32, QColor(0xd9, 0xdd, 0xe2), QColor(0x8d, 0x95, 0x9e)));
    p.setPen(outline(QColor(0x4d, 0x55, 0x5e), 0.9));
    // The two metal bands are drawn over both the lid and the body.
    p.drawRect(QRectF(8, 7.2, 2.6, 20.3));
    p.drawRect(QRectF(21.4, 7.2, 2.6, 20.3));
    p.setBrush(vertical(12, 20, QColor(0xfa, 0xd8, 0x62), QColor(0xc4, 0x8c, 0x12)));
    p.setPen(outline(QColor(0x7f, 0x58, 0x08), 0.9));
    p.drawRoundedRect(QRectF(13.5, 12, 5, 6.5), 1, 1);
    // The keyhole is a dot and a short bar, drawn without outline over the lock plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x25, 0x06));
    p.drawEllipse(QPointF(16, 14.6), 0.9, 0.9);
    p.drawRect(QRectF(15.6, 14.6, 0.8, 2.2));
}

// Makes 2 × points vertices that alternate between the outer and inner radius. The first vertex is
// straight up at -90 degrees and each step adds 180 / points degrees. With 5 points the step is 36
// degrees; with 4 points it is 45 degrees.
QPainterPath starPath(const QPointF &c, qreal outer, qreal inner, int points = 5)
{
    QPainterPath star;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2) ? inner : outer;
        const qreal a = qDegreesToRadians(-90.0 + i * 180.0 / points);
        const QPointF pt = c + QPointF(qCos(a) * r, qSin(a) * r);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    return star;
}

void feats(QPainter &p)
{
    // A medal on a ribbon.
    p.setPen(outline(QColor(0x7a, 0x12, 0x18), 1.0));
    p.setBrush(vertical(2, 14, QColor(0xe2, 0x3b, 0x44), QColor(0xa9, 0x1d, 0x27)));
    const QPainterPath left = closedPath({{8, 2}, {14, 2}, {18, 14}, {12, 15}});
    p.drawPath(left);
    p.setBrush(vertical(2, 14, QColor(0x3a, 0x6e, 0xd6), QColor(0x1f, 0x45, 0x9c)));
    p.setPen(outline(QColor(0x15, 0x2f, 0x6b), 1.0));
    // The right ribbon is drawn after the left, so it lies over it where they cross.
    const QPainterPath right = closedPath({{24, 2}, {18, 2}, {14, 14}, {20, 15}});
    p.drawPath(right);
    QRadialGradient gold(14, 18, 11);
    gold.setColorAt(0, QColor(0xff, 0xf0, 0xa8));
    gold.setColorAt(0.7, QColor(0xf2, 0xbf, 0x2a));
    gold.setColorAt(1, QColor(0xc2, 0x86, 0x0c));
    p.setBrush(gold);
    p.setPen(outline(QColor(0x8c, 0x5e, 0x05)));
    p.drawEllipse(QPointF(16, 21), 8.5, 8.5);
    p.setBrush(QColor(0xff, 0xf6, 0xcc));
    p.setPen(outline(QColor(0xb0, 0x78, 0x0a), 0.8));
    p.drawPath(starPath(QPointF(16, 21.4), 5.6, 2.4));
}

void skills(QPainter &p)
{
    // A target struck by an arrow.
    const QPointF c(14, 18);
    const QColor red(0xd9, 0x2b, 0x2b);
    const QColor white(0xfa, 0xfa, 0xf6);
    p.setPen(outline(QColor(0x7a, 0x12, 0x12), 1.0));
    const qreal radii[] = {11.5, 8.6, 5.7, 2.8};
    // The rings go from largest to smallest so each smaller one paints over the one before. Even
    // indices are red and odd ones white, so the outer ring is red and the centre is white.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? white : red);
        p.drawEllipse(c, radii[i], radii[i]);
    }
    // The arrow, from the upper right into the centre.
    p.setPen(outline(QColor(0x4a, 0x2c, 0x12), 2.0));
    // The shaft runs from the target's centre to (27, 5), where both fletchings meet.
    p.drawLine(c, QPointF(27, 5));
    p.setPen(outline(QColor(0x2c, 0x5f, 0x2d), 1.0));
    p.setBrush(QColor(0x5c, 0xb8, 0x5c));
    const QPainterPath fletch = closedPath({{27, 5}, {30.5, 4.5}, {27.5, 7.8}, {24.2, 8.2}});
    p.drawPath(fletch);
    const QPainterPath fletch2 = closedPath({{27, 5}, {27.5, 1.5}, {24.2, 4.5}, {23.8, 7.8}});
    p.drawPath(fletch2);
}

void languages(QPainter &p)
{
    // Two speech bubbles.
    p.setPen(outline(QColor(0x1f, 0x55, 0x94)));
    p.setBrush(vertical(3, 18, QColor(0x8c, 0xc4, 0xf5), QColor(0x3f, 0x8a, 0xd8)));
    QPainterPath back;
    back.addRoundedRect(QRectF(2, 3, 19, 13), 4, 4);
    const QPainterPath tail = closedPath({{6, 15}, {4.5, 20}, {10.5, 15}});
    // Uniting the box and the tail gives one outline, with no border drawn between them.
    p.drawPath(back.united(tail));
    p.setPen(outline(QColor(0xff, 0xff, 0xff), 1.6));
    p.drawLine(QPointF(6, 7.5), QPointF(17, 7.5));
    p.drawLine(QPointF(6, 11.2), QPointF(13.5, 11.2));

    p.setPen(outline(QColor(0x8a, 0x5a, 0x0a)));
    p.setBrush(vertical(12, 27, QColor(0xff, 0xf0, 0xb3), QColor(0xf3, 0xc4, 0x4a)));
    QPainterPath front;
    front.addRoundedRect(QRectF(11, 12, 19, 13), 4, 4);
    const QPainterPath tail2 = closedPath({{25, 24}, {27.5, 29.5}, {20.5, 24}});
    p.drawPath(front.united(tail2));
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x6b, 0x40, 0x05));
    // Text uses the pen's colour; the brush set above only fills the bubble.
    p.drawText(QRectF(11, 12, 19, 13), Qt::AlignCenter, QStringLiteral("A\u00e6"));
}

void spells(QPainter &p)
{
    // A wand with sparkles.
    p.save();
    // The wand is rotated about (12, 20); restore returns to canvas coordinates before the glow
    // and the sparkles.
    p.translate(12, 20);
    p.rotate(-45);
    p.setPen(outline(QColor(0x1c, 0x14, 0x28), 1.0));
    p.setBrush(vertical(-1.6, 1.6, QColor(0x5b, 0x3f, 0x7a), QColor(0x2a, 0x1a, 0x3c)));
    p.drawRoundedRect(QRectF(-12, -1.7, 20, 3.4), 1.5, 1.5);
    p.setBrush(QColor(0xf5, 0xf0, 0xff));
    p.drawRoundedRect(QRectF(5, -1.7, 4.5, 3.4), 1.2, 1.2);
    p.restore();
    QRadialGradient glow(21.5, 10.5, 8);
    // The glow's alpha falls to 0 at the radius, so it fades out instead of ending at an edge.
    glow.setColorAt(0, QColor(0xff, 0xf3, 0x9a, 220));
    glow.setColorAt(1, QColor(0xff, 0xf3, 0x9a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(21.5, 10.5), 8, 8);
    p.setPen(outline(QColor(0xb0, 0x7d, 0x05), 0.8));
    p.setBrush(QColor(0xff, 0xd7, 0x2e));
    p.drawPath(starPath(QPointF(21.5, 10.5), 6, 1.8, 4));
    p.setPen(outline(QColor(0x6b, 0x2f, 0xa8), 0.8));
    p.setBrush(QColor(0xc0, 0x7a, 0xff));
    p.drawPath(starPath(QPointF(27.5, 20), 3.6, 1.2, 4));
    p.setBrush(QColor(0x7d, 0xd3, 0xff));
    p.setPen(outline(QColor(0x1d, 0x6f, 0x9f), 0.8));
    p.drawPath(starPath(QPointF(12.5, 5), 3.2, 1.1, 4));
}

void tables(QPainter &p)
{
    // A grid with a header row.
    const QRectF r(3, 5, 26, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(vertical(5, 10.5, QColor(0x5c, 0xa5, 0x5f), QColor(0x35, 0x7a, 0x3a)));
    p.drawRect(QRectF(3, 5, 26, 5.5));
    p.setBrush(QColor(0xe8, 0xf3, 0xe8));
    p.drawRect(QRectF(3, 10.5, 6.5, 16.5));
    p.setPen(outline(QColor(0x9a, 0xa8, 0x9b), 0.7));
    // The columns split 26 units into four of 6.5, giving lines at x = 9.5, 16 and 22.5. The body
    // rows split 16.5 into four of 4.125, giving lines at y = 14.625, 18.75 and 22.875.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3 + i * 6.5, 5), QPointF(3 + i * 6.5, 27));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3, 10.5 + i * 4.125), QPointF(29, 10.5 + i * 4.125));
    p.setPen(outline(QColor(0x2e, 0x5e, 0x31), 1.1));
    // The border is drawn last, with no fill, so it lies over the header and the grid ends.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 1.5, 1.5);
}

void weapons(QPainter &p)
{
    p.save();
    // Translating, rotating and translating back turns the sword 45 degrees about the canvas
    // centre while keeping the canvas coordinates of its points.
    p.translate(16, 16);
    p.rotate(45);
    p.translate(-16, -16);
    p.setPen(outline(QColor(0x55, 0x5e, 0x68)));
    QLinearGradient steel(14, 0, 18, 0);
    steel.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    steel.setColorAt(1, QColor(0x8c, 0x96, 0xa1));
    p.setBrush(steel);
    const QPainterPath blade = closedPath({{16, 1}, {18.3, 5}, {18.3, 21}, {13.7, 21}, {13.7, 5}});
    p.drawPath(blade);
    p.setBrush(QColor(0xe0, 0xac, 0x2a));
    p.drawRoundedRect(QRectF(9.5, 21, 13, 2.8), 1, 1);
    p.setBrush(QColor(0x6b, 0x3e, 0x1e));
    p.drawRect(QRectF(14.5, 23.8, 3, 5.5));
    p.restore();
}

void armor(QPainter &p)
{
    // Four cubic curves, mirrored about x = 16, trace the shield from its top point.
    QPainterPath shield;
    shield.moveTo(16, 3);
    shield.cubicTo(21, 5.5, 25, 5.5, 27, 5.5);
    shield.cubicTo(27, 18, 23, 25, 16, 29.5);
    shield.cubicTo(9, 25, 5, 18, 5, 5.5);
    shield.cubicTo(7, 5.5, 11, 5.5, 16, 3);
    shield.closeSubpath();
    p.setPen(outline(QColor(0x1d, 0x3f, 0x7a), 1.3));
    p.setBrush(vertical(3, 30, QColor(0x5b, 0x8f, 0xe0), QColor(0x24, 0x4f, 0xa0)));
    p.drawPath(shield);
    p.setPen(outline(QColor(0xf5, 0xd2, 0x4a), 2.2));
    p.drawLine(QPointF(16, 7), QPointF(16, 25.5));
    p.drawLine(QPointF(8.5, 13), QPointF(23.5, 13));
}

void misc(QPainter &p)
{
    // A coiled rope beside a lantern-like flask.
    p.setPen(outline(QColor(0x7a, 0x55, 0x22), 2.2));
    // With no brush the two circles stay hollow rings.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 19), 8, 8);
    p.drawEllipse(QPointF(12, 19), 4.5, 4.5);
    p.setPen(outline(QColor(0x2a, 0x5b, 0x2c), 1.0));
    p.setBrush(vertical(8, 29, QColor(0x8f, 0xd6, 0x8a), QColor(0x3a, 0x8f, 0x40)));
    QPainterPath flask;
    flask.moveTo(22.5, 8);
    flask.lineTo(26.5, 8);
    flask.lineTo(26.5, 14);
    flask.cubicTo(31, 16, 31, 28, 24.5, 28.5);
    flask.cubicTo(18, 28, 18, 16, 22.5, 14);
    flask.closeSubpath();
    p.drawPath(flask);
    p.setBrush(QColor(0x8a, 0x5a, 0x2a));
    p.drawRect(QRectF(22, 5.5, 5, 2.8));
}

void application(QPainter &p)
{
    // A twenty-sided die: the outline of the icosahedron with its front face.
    QPolygonF hex;
    // The vertices start at the top, (16, 2), and go clockwise because y grows downward. hex[1] is
    // upper right, hex[2] lower right, hex[3] bottom, hex[4] lower left and hex[5] upper left.
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + i * 60.0);
        hex << QPointF(16 + qCos(a) * 14.5, 16.5 + qSin(a) * 14.5);
    }
    p.setPen(outline(QColor(0x5a, 0x12, 0x16), 1.3));
    p.setBrush(vertical(2, 31, QColor(0xe0, 0x4a, 0x4f), QColor(0x9c, 0x1c, 0x22)));
    p.drawPolygon(hex);
    const QPointF top(16, 8.2), left(8.6, 21.2), right(23.4, 21.2);
    p.setBrush(vertical(8, 22, QColor(0xf6, 0x7a, 0x7e), QColor(0xd0, 0x3a, 0x40)));
    p.drawPolygon(QPolygonF{top, right, left});
    p.setPen(outline(QColor(0x5a, 0x12, 0x16), 0.9));
    // Each corner of the front face joins its three nearest hexagon vertices: the top joins 0, 1
    // and 5, the left joins 5, 4 and 3, and the right joins 1, 2 and 3.
    p.drawLine(top, hex[0]);
    p.drawLine(top, hex[1]);
    p.drawLine(top, hex[5]);
    p.drawLine(left, hex[5]);
    p.drawLine(left, hex[4]);
    p.drawLine(left, hex[3]);
    p.drawLine(right, hex[1]);
    p.drawLine(right, hex[2]);
    p.drawLine(right, hex[3]);
    QFont f;
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xff, 0xf4, 0xe0));
    p.drawText(QRectF(8.6, 12.5, 14.8, 9), Qt::AlignCenter, QStringLiteral("20"));
}

void extension(QPainter &p)
{
    // Two chevrons pointing right: more buttons than the toolbar can show.
    p.setPen(outline(QColor(0x40, 0x40, 0x40), 2.4));
    p.setBrush(Qt::NoBrush);
    // Each chevron is 7 units wide, and their left ends are 8 units apart.
    for (const qreal x : {9.0, 17.0}) {
        QPainterPath chevron;
        chevron.moveTo(x, 9);
        chevron.lineTo(x + 7, 16);
        chevron.lineTo(x, 23);
        p.drawPath(chevron);
    }
}

Glyph glyphFor(const QString &name)
{
    // The comparison is exact and case-sensitive. A name that is not in the table gives an empty
    // function, which icon turns into a null QIcon.
    static const struct
    {
        const char *name;
        void (*draw)(QPainter &);
    } glyphs[] = {
        {"App", application},     {"Races", races},         {"Classes", classes},     {"Deities", deities},
        {"Domains", domains},     {"Equipment", equipment}, {"Feats", feats},         {"Skills", skills},
        {"Languages", languages}, {"Spells", spells},       {"Tables", tables},       {"Weapons", weapons},
        {"Armor", armor},         {"Misc.", misc},          {"Extension", extension},
    };
    for (const auto &g : glyphs) {
        if (name == QLatin1String(g.name))
            return g.draw;
    }
    return {};
}

// The glyph draws on a transparent square scaled by size / 32; for example, 48 gives a scale of
// 1.5.
QPixmap render(const Glyph &glyph, int size, QIcon::Mode mode)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 32.0, size / 32.0);
    glyph(p);
    p.end();
    if (mode == QIcon::Disabled) {
        // Faded grey, as a disabled toolbar shows its icons.
        QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int g = qGray(line[x]);
                // Each pixel becomes its grey value, and its alpha is cut to 45 percent in integer
                // steps, so 255 becomes 114.
                line[x] = qRgba(g, g, g, qAlpha(line[x]) * 45 / 100);
            }
        }
        return QPixmap::fromImage(img);
    }
    return pm;
}

// Draws an icon when it is first shown at a size and in a mode, and keeps the drawing: drawing
// every size in both modes up front took more than a third of the start-up.
class GlyphEngine : public QIconEngine
{
public:
    explicit GlyphEngine(Glyph glyph)
        : m_glyph(std::move(glyph))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // With no paint device the ratio is taken as 1.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The pixmap is square, with the smaller side of the rectangle in device pixels; a 32 by
        // 32 rectangle at ratio 2 gives a 64 pixel pixmap.
        const int side = qRound(qMin(rect.width(), rect.height()) * scale);
        QPixmap pm = cached(side, mode, state);
        // Giving the pixmap the device's ratio makes the 64 pixel drawing cover 32 logical units,
        // not 64.
        pm.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A non-square request gets a square pixmap with the smaller side.
        return cached(qMin(size.width(), size.height()), mode, state);
    }

    // The copy takes both the glyph and the pixmaps already drawn.
    QIconEngine *clone() const override { return new GlyphEngine(*this); }

    // The sizes a window's icon is handed to the window system in (each drawn when a window is
    // first made); the icon is drawn at any other size asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }

private:
    QPixmap cached(int side, QIcon::Mode mode, QIcon::State)
    {
        // A zero or negative size is drawn at 1 pixel rather than as an empty pixmap.
        side = qMax(1, side);
        // Selected and active icons look as normal ones do.
        const QIcon::Mode drawn = mode == QIcon::Disabled ? QIcon::Disabled : QIcon::Normal;
        // The side goes in the upper bits and the mode in the lowest two bits; the state is not
        // part of the key. Side 32 in Disabled mode (value 1) gives (32 << 2) | 1 = 129.
        const qint64 key = (qint64(side) << 2) | qint64(drawn);
        auto it = m_pixmaps.constFind(key);
        if (it == m_pixmaps.constEnd())
            it = m_pixmaps.insert(key, render(m_glyph, side, drawn));
        return *it;
    }

    Glyph m_glyph;
    QHash<qint64, QPixmap> m_pixmaps;
};

} // namespace

QIcon icon(const QString &name)
{
    // One icon per name for the whole run, so that each size is drawn once.
    static QHash<QString, QIcon> icons;
    const auto it = icons.constFind(name);
    if (it != icons.constEnd())
        return *it;
    const Glyph glyph = glyphFor(name);
    // QIcon takes ownership of the engine.
    const QIcon made = glyph ? QIcon(new GlyphEngine(glyph)) : QIcon();
    icons.insert(name, made);
    return made;
}

namespace {
// The application's style, except for the button at the end of a toolbar too narrow for its
// buttons: its icon is drawn like the toolbar's own. The style's icon would be read from an
// image file, and the first image file read loads every image format the toolkit offers.
class Style : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        // Both the horizontal and the vertical overflow button use the "Extension" glyph; every
        // other standard icon comes from the base style.
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
            return ToolbarIcons::icon(QStringLiteral("Extension"));
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};
} // namespace

QStyle *applicationStyle()
{
    // The caller owns the returned style. With no base style given, QProxyStyle uses the
    // application's default style.
    return new Style;
}

} // namespace ToolbarIcons
