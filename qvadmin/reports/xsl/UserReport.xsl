<?xml version="1.0" encoding="UTF-8"?>
<!-- One user's relations: the groups, cases, offline cases and open cases of the user. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/USER">
<html><head><meta charset="UTF-8"/><title>User Report</title><style>body{font-family:sans-serif;font-size:10pt;margin:12px}h1{font-size:14pt}h2{font-size:11pt;margin:14px 0 4px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}th{background:#e4e4e4}ul{margin:2px 0 8px 18px;padding:0}</style></head>
<body><h1>User: <xsl:value-of select="USERNAME"/></h1>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Groups'"/><xsl:with-param name="items" select="GROUP"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Cases'"/><xsl:with-param name="items" select="CASE"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Offline cases'"/><xsl:with-param name="items" select="OLCASE"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Open cases'"/><xsl:with-param name="items" select="OCASE"/></xsl:call-template>
</body></html>
</xsl:template>
<xsl:template name="list">
<xsl:param name="title"/><xsl:param name="items"/>
<h2><xsl:value-of select="$title"/></h2>
<xsl:choose>
<xsl:when test="$items"><ul><xsl:for-each select="$items"><li><xsl:value-of select="."/></li></xsl:for-each></ul></xsl:when>
<xsl:otherwise><p>None</p></xsl:otherwise>
</xsl:choose>
</xsl:template>
</xsl:stylesheet>
