/*
 * Builds the window that shows a change report and can print it: a caption, a read-only text
 * field, and Print and Close buttons. init takes the window from platform::WindowRegistry, turns
 * the report's carriage returns into newlines, fills the field and brings the window forward.
 * showLines is the entry for a list of lines; it joins them into the carriage-return form that
 * init expects. Print lays the field's text out again in a QTextDocument and draws it onto the
 * printer.
 */
#include "ui/editors/winUpdatesMade.h"

#include "platform/Dialogs.h"
#include "platform/Windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

winUpdatesMade::winUpdatesMade(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winUpdatesMade"));
    setWindowTitle(QStringLiteral("Updates Made"));

    lblCaption = new QLabel(QStringLiteral("A change you made affected data in other tables as detailed below:"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setWordWrap(true);
    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setReadOnly(true);
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    // As the default button, Close is the one that Enter presses.
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Print"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    // Close only closes the window; the text stays in the field until the next report replaces it.
    connect(PushButton1, &QPushButton::clicked, this, &QWidget::close);
    connect(PushButton2, &QPushButton::clicked, this, &winUpdatesMade::Print);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(PushButton2);
    buttons->addStretch(1);
    buttons->addWidget(PushButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(EditField1, 1);
    layout->addLayout(buttons);
    resize(520, 320);
}

winUpdatesMade *winUpdatesMade::init(const QString &report)
{
    auto *w = platform::WindowRegistry::get<winUpdatesMade>();
    // The report's lines end in carriage returns; the field shows one line for each.
    QString text = report;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    w->EditField1->setPlainText(text);
    w->show();
    w->raise();
    return w;
}

void winUpdatesMade::showLines(const QStringList &lines)
{
    if (!lines.isEmpty())
        init(lines.join(QLatin1Char('\r')) + QLatin1Char('\r'));
}

void winUpdatesMade::Print()
{
    QPrinter printer;
    // When PrinterSetup returns false, nothing is drawn and no message is shown.
    if (!platform::PrinterSetup(&printer))
        return;
    QTextDocument doc;
    // The document copies the field's font and text, so the printout matches what the window
    // shows.
    doc.setDefaultFont(EditField1->font());
    doc.setPlainText(EditField1->toPlainText());
    // Points to device pixels: the block is 540 x 720 points from the page's top-left corner.
    const qreal scale = printer.resolution() / 72.0;
    // The width is in points, because the painter is scaled before drawing; at 300 dpi the scale
    // is 300 / 72, about 4.17, so 540 points span about 2250 device pixels.
    doc.setTextWidth(540);
    QPainter painter;
    // Failure here comes from the printer device itself, after the dialog was accepted, so the
    // user is told about it.
    if (!painter.begin(&printer)) {
        platform::MsgBox(QStringLiteral("The report could not be printed."));
        return;
    }
    painter.scale(scale, scale);
    // The clip rectangle limits drawing to 720 points down the page, and everything is drawn onto
    // the one page the painter began.
    doc.drawContents(&painter, QRectF(0, 0, 540, 720));
    painter.end();
}
