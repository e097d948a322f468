#pragma once

// The application object.

#include <QObject>
#include <QString>

class App : public QObject
{
    Q_OBJECT
public:
    // The user's name, written into the audit columns and sent as a world's owner: the
    // operating-system account's full name, or its login name when no full name is set.
    static QString currentUser();
    // Tests set a known name.
    static void setCurrentUser(const QString &name);
};
