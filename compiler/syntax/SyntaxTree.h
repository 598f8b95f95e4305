#pragma once

// Every syntax record, for readers that walk whole trees.
#include "BlockStatementSyntax.h"
#include "CaseItemSyntax.h"
#include "DeclarationStatementSyntax.h"
#include "DeclaratorSyntax.h"
#include "ExpressionSyntax.h"
#include "ProgramSyntax.h"
#include "StatementSyntax.h"
