/*
 * Enters the text, time, date and file-name texts and the image in the class registry, each
 * through its own static Register.
 */
#include "shapes/register_texts.h"

#include "shapes/image.h"
#include "shapes/text.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"

void RegisterTextShapes()
{
    TDataTexte::Register();
    TDataTexteHeure::Register();
    TDataTexteDate::Register();
    TDataTexteNomFichier::Register();
    TImage::Register();
}
