#include "Frmclientstorereport.h"
