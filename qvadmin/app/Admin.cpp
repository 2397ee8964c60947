// The administration program's entry: the toolkit's start with the program's application object.
#include "qvadmin/wx/CAdminApp.h"

wxIMPLEMENT_APP(CAdminApp);
