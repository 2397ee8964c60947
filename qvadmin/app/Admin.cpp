// The administration program's entry: the toolkit's start with the program's application object.
#include "qvadmin/wx/shell/CAdminApp.h"

wxIMPLEMENT_APP(CAdminApp);
