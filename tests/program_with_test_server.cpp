// The program itself, asking the tests' update server: the server's address, the key its lists and
// installers are signed with and the certificate it shows are taken from the environment, where the
// program has them from its build. Everything else is the program's own.
#include <wx/module.h>
#include <wx/utils.h>

#include "update/curl.h"
#include "update/update.h"

class TTestUpdateServerModule : public wxModule
{
public:
    // Modules start before the application's own start, which may already check for an update.
    bool OnInit() override
    {
        wxString value;
        if (wxGetEnv("DREVON_TEST_UPDATE_URL", &value)) UpdateBaseUrl = value;
        if (wxGetEnv("DREVON_TEST_UPDATE_KEY", &value)) UpdatePublicKey = value;
        if (wxGetEnv("DREVON_TEST_CA_FILE", &value)) CurlCaFile = value;
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(TTestUpdateServerModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(TTestUpdateServerModule, wxModule);
