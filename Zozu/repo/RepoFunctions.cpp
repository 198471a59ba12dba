#include "RepoFunctions.h"

#include "Functions.h"

void RegisterRepoFunctions(TFunctionTable& table) {
  (void)table;
}
