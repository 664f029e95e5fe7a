/*
 * Enters the data group's factory, the one registered here, into the class registry.
 */
#include "model/model_factories.h"

#include "model/data_group.h"

void RegisterModelFactories()
{
    TDataGroup::Register();
}
