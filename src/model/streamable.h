// The base of every value and object stored in a document, a model or the default-parameters file.
#pragma once

#include <wx/string.h>

class DStreamIn;
class DStreamOut;

// Rows of the class registry (KindTable).
enum TObjectKind : int {
    // KIND_STREAMABLE is 0 and the default of m_kind, so an object whose constructor never sets
    // its kind reports this row; KIND_COUNT follows the last kind and equals the number of kinds
    // listed before it.
    KIND_STREAMABLE = 0,
    KIND_BOUTON = 1,
    KIND_DIALOG = 2,
    KIND_EDL = 3,
    KIND_POP = 4,
    KIND_SCROLL_BAR = 5,
    KIND_STATIC = 6,
    KIND_STATUS = 7,
    KIND_WINDOW = 8,
    KIND_RADIO = 9,
    KIND_CHECK = 10,
    KIND_LISTE = 11,
    KIND_DATA_TEXTE = 12,
    KIND_DATA_GRID = 13,
    KIND_FONT = 14,
    KIND_DATA_RECTANGLE = 15,
    KIND_SMALL_LISTE = 16,
    KIND_RECT = 17,
    KIND_DATA = 18,
    KIND_STRING = 19,
    KIND_VUE = 20,
    KIND_BORDURE = 21,
    KIND_PAGE = 22,
    KIND_TABLEAU = 23,
    KIND_BRUSH = 24,
    KIND_PEN = 25,
    KIND_SMALL_VUE = 26,
    KIND_POLYGONE = 27,
    KIND_POLY_RECTANGLE = 28,
    KIND_CLIENT = 29,
    KIND_GROUP_BOX = 30,
    KIND_DATA_LINE = 31,
    KIND_DATA_CERCLE = 32,
    KIND_DATA_IMAGE = 33,
    KIND_DATA_GROUP = 34,
    KIND_EDIT = 35,
    KIND_DATA_TEXTE_RPT = 36,
    KIND_APERCU = 37,
    KIND_DATA_TEXTE_HEURE = 38,
    KIND_DATA_TEXTE_DATE = 39,
    KIND_DATA_TEXTE_CHAMP = 40,
    KIND_DATA_TEXTE_PAGE = 41,
    KIND_IMAGE_CHAMP = 42,
    KIND_INFO_CHAMP = 43,
    KIND_DATA_SMALL_RECT = 44,
    KIND_CMD_LINE = 45,
    KIND_DATA_BEZIER = 46,
    KIND_DATA_SYMBOL = 47,
    KIND_DATA_GROUP_SYMBOL = 48,
    KIND_DATA_POLYGONE = 49,
    KIND_DATA_SIN = 50,
    KIND_SAVER_WINDOW = 51,
    KIND_DATA_POLY_LINE = 52,
    KIND_DATA_DIM = 53,
    KIND_DATA_FLECHE = 54,
    KIND_TOOLBAR = 55,
    KIND_DATA_BOUTON = 56,
    KIND_CONTROL = 57,
    KIND_TAB_CONTROL = 58,
    KIND_DATA_TEXTE_NOM_FICHIER = 59,
    KIND_IMAGE_EDL = 60,
    KIND_DATA_POLYGONE_REG = 61,
    KIND_PROGRESS_BAR = 62,
    KIND_COMBO = 63,
    KIND_DATA_STRING = 64,
    KIND_DATA_FREEHAND = 65,
    KIND_COUNT = 66
};

// Derived types set m_kind in their constructors and override Read, Write and IsKindOf, each
// writing its own record and then handing the stream to its parent's version, as the symbol
// classes do.
class TStreamable
{
public:
    TStreamable() = default;
    TStreamable(const TStreamable&) = default;
    virtual ~TStreamable();
    // Reads the object's record when it is the next one in the stream; otherwise reads nothing.
    virtual DStreamIn& Read(DStreamIn& in);
    virtual DStreamOut& Write(DStreamOut& out) const;
    // The base answers false for every kind, KIND_STREAMABLE included, so an override tests its
    // own kind and defers to its parent for the rest.
    virtual bool IsKindOf(int kind) const;
    // Derived from m_kind alone, so an object reports the display name of whatever kind its
    // constructor last stored.
    virtual wxString GetTypeName() const;

    int GetKind() const { return m_kind; }
    // Copies only the kind: the target takes the source's kind even when it is of another type,
    // and a derived assignment must copy its own fields itself.
    TStreamable& operator=(const TStreamable& other)
    {
        m_kind = other.m_kind;
        return *this;
    }

protected:
    // Stays KIND_STREAMABLE unless a derived constructor assigns it; GetKind and GetTypeName both
    // read it.
    int m_kind = KIND_STREAMABLE;
};
