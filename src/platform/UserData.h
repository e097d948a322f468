#pragma once

// The per-user folders of the installed layout, made ready at start: "Worlds" in the per-user
// data folder, with the sample worlds copied into it the first time, and the publishing
// settings in the per-user configuration folder, made from the installed template.
//
// A sample world is copied into a temporary folder beside its place and renamed into place
// once whole, so that a world folder in "Worlds" is never a half-made copy; a folder that is
// there already (a world, a damaged world, anything) is never copied over. The names of the
// sample worlds copied are recorded, so that a sample world the user has deleted stays deleted.

#include <QString>
#include <QStringList>

namespace platform {

struct UserDataSetup
{
    // False when "Worlds" could not be made: the program cannot go on, and nothing has been
    // written anywhere else.
    bool usable = true;
    // What the user is told, one entry per problem, with the reason beside each.
    QStringList problems;
    QStringList details;
    // The sample worlds copied this time.
    QStringList copied;
};

// Makes the per-user folders ready; does nothing in the staged layout.
UserDataSetup PrepareUserData();

// The name of the record of the sample worlds copied, in the per-user data folder.
extern const char kCopiedSamplesFile[];
// The temporary folder a sample world is copied into before it is renamed into place.
QString sampleCopyFolder(const QString &worlds, const QString &name);

} // namespace platform
