<?xml version="1.0" encoding="UTF-8"?>
<!-- The tracked sessions as a page, grouped by user or by case as the document is. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/Users|/Cases">
<html><head><meta charset="UTF-8"/><title>User Tracking Report</title></head>
<body><h1>User Tracking Report</h1>
<xsl:for-each select="User">
<h2><xsl:value-of select="UserName/Name"/></h2>
<table><tr><th>Case</th><th>Login date</th><th>Login time</th><th>Logout date</th><th>Logout time</th><th>Duration</th><th>Case type</th><th>Application</th><th>Client machine</th></tr><xsl:apply-templates select="Case"/></table>
</xsl:for-each>
<xsl:for-each select="Case">
<h2><xsl:value-of select="CaseName/Name"/></h2>
<table><tr><th>User</th><th>Login date</th><th>Login time</th><th>Logout date</th><th>Logout time</th><th>Duration</th><th>Case type</th><th>Application</th><th>Client machine</th></tr><xsl:apply-templates select="User"/></table>
</xsl:for-each>
</body></html>
</xsl:template>
<xsl:template match="User/Case|Case/User">
<tr><td><xsl:value-of select="Name"/></td><td><xsl:value-of select="LoginDate"/></td><td><xsl:value-of select="LoginTime"/></td><td><xsl:value-of select="LogoutDate"/></td><td><xsl:value-of select="LogoutTime"/></td><td><xsl:value-of select="Duration"/></td><td><xsl:value-of select="CaseType"/></td><td><xsl:value-of select="Application"/></td><td><xsl:value-of select="ClientMachine"/></td></tr>
</xsl:template>
</xsl:stylesheet>
