#pragma once

// Every bound record, for readers that walk whole trees.
#include "BoundCaseItem.h"
#include "BoundCompoundStatement.h"
#include "BoundDeclaration.h"
#include "BoundExpression.h"
#include "BoundProgram.h"
#include "BoundStatement.h"
