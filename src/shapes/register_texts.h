// Registration of the text, field-text and image classes with the class registry.
#pragma once

// Enters the factories of the text, the date, time and file-name texts and the image. The base
// of the field texts gets none: it is never made by itself. Calling it again changes nothing.
void RegisterTextShapes();
