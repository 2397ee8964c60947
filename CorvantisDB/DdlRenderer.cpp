#include "CorvantisDB/IDdlRenderer.h"

#include "CorvantisDB/DB_SCHEMA.h"

std::string IDdlRenderer::CreateTable(const DB_TABLE& table, const std::vector<std::string>& extraConstraints) const
{
    return CreateTable(TablePropsOf(table, eSqlServer), extraConstraints);
}
