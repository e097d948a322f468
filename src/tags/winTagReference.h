#pragma once

// The tag reference: the tag language's documentation page, "tags.html" in the folder
// "Wendrel d20 Docs" beside the application (in the shared data folder when installed), shown
// while the user edits tag scripts.

#include <QWidget>

class QTextBrowser;

class winTagReference : public QWidget
{
    Q_OBJECT
public:
    explicit winTagReference(QWidget *parent = nullptr);

    // Shows the page. The page name is not used: the window always shows "tags.html". When the
    // folder or the page is missing it says so and closes; gives false then.
    bool init(const QString &pageName, const QString &text = QString());

    QTextBrowser *HTMLViewer2;

    static const QString docsFolderName;
    static const QString pageName;
    static const QString msgFolderMissing;
    static const QString msgPageMissing;
};
