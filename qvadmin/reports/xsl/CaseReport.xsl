<?xml version="1.0" encoding="UTF-8"?>
<!-- The access rights of one case: its groups (with their members), users, offline and open users and custom categories. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/CASE">
<html><head><meta charset="UTF-8"/><title>Case Permissions Report</title><style>body{font-family:sans-serif;font-size:10pt;margin:12px}h1{font-size:14pt}h2{font-size:11pt;margin:14px 0 4px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}th{background:#e4e4e4}ul{margin:2px 0 8px 18px;padding:0}</style></head>
<body>
<h1>Case Permissions: <xsl:value-of select="CASENAME"/></h1>
<p>Case type: <xsl:value-of select="@type"/></p>
<h2>Groups</h2>
<xsl:choose>
<xsl:when test="GROUP"><ul><xsl:for-each select="GROUP"><li><xsl:value-of select="GROUPNAME"/>
<xsl:if test="GROUPUSER"><ul><xsl:for-each select="GROUPUSER"><li><xsl:value-of select="."/></li></xsl:for-each></ul></xsl:if>
</li></xsl:for-each></ul></xsl:when>
<xsl:otherwise><p>None</p></xsl:otherwise>
</xsl:choose>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Users'"/><xsl:with-param name="items" select="USER"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Users with the case offline'"/><xsl:with-param name="items" select="OLUSER"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Users with the case open'"/><xsl:with-param name="items" select="OUSER"/></xsl:call-template>
<xsl:call-template name="list"><xsl:with-param name="title" select="'Custom categories'"/><xsl:with-param name="items" select="CATEGORY"/></xsl:call-template>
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
