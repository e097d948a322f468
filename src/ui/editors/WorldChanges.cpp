#include "ui/editors/WorldChanges.h"

WorldChanges &WorldChanges::instance()
{
    static WorldChanges changes;
    return changes;
}
