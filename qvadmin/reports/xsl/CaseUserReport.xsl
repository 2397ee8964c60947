<?xml version="1.0" encoding="UTF-8"?>
<!-- The repository report, Users by Case: each entity with its assigned, offline and open relations. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/CASES">
<html><head><meta charset="UTF-8"/><title>Repository Report</title><style>body{font-family:sans-serif;font-size:10pt;margin:12px}h1{font-size:14pt}h2{font-size:11pt;margin:14px 0 4px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}th{background:#e4e4e4}ul{margin:2px 0 8px 18px;padding:0}</style></head>
<body><h1>Repository Report: Users by Case</h1>
<table><tr><th>Case</th><th>Users</th><th>Offline users</th><th>Open users</th></tr>
<xsl:for-each select="CASE"><tr><td><xsl:value-of select="CASENAME"/></td>
<td><xsl:for-each select="USER"><xsl:value-of select="."/><xsl:if test="position() != last()"><br/></xsl:if></xsl:for-each></td>
<td><xsl:for-each select="OLUSER"><xsl:value-of select="."/><xsl:if test="position() != last()"><br/></xsl:if></xsl:for-each></td>
<td><xsl:for-each select="OUSER"><xsl:value-of select="."/><xsl:if test="position() != last()"><br/></xsl:if></xsl:for-each></td></tr></xsl:for-each>
</table></body></html>
</xsl:template>
</xsl:stylesheet>
