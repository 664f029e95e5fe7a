// Registration of the model's drawing-object classes with the class registry.
#pragma once

// Enters the factory of every drawing-object class of the model; start-up calls it once, before
// the first document is read. Calling it again changes nothing.
void RegisterModelFactories();
