// Registration of the line-like drawing objects: line, rectangle, arrow, dimension, circle.
#pragma once

// Enters their factories in the class registry; start-up calls it once. Calling it again changes
// nothing.
void RegisterLineShapes();
